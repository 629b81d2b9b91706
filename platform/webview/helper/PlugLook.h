#pragma once

#include "ViewBackground.h"

#include <gtk/gtk.h>

namespace torvel::web
{

/** Makes the plug show `background` from the moment its window is mapped.

    Until WebKit's first paint of the page, the plug's own window is all there
    is to see, and GTK fills it with the theme's window colour (a light grey in
    the default theme): a light frame flashes up between the editor's dark fill
    and the page's dark faceplate. The plug's window is given the page's colour
    instead, both as its X background (what the server shows before GTK draws)
    and as the colour GTK draws there.

    Call once, for the helper's one plug, before it is shown. */
void showBackgroundFromTheStart (GtkWidget* plug, Rgb background);

/** Asks GTK for its theme's dark variant, so that what WebKit draws with GTK
    in the helper (a select element's list, a scroll bar) is dark like the page
    around it, not a light menu on the dark faceplate.

    Call once, after GTK is initialised and before the view is created. */
void preferDarkTheme();

} // namespace torvel::web
