#pragma once

#include <gtk/gtk.h>

namespace torvel::web
{

/** Keeps the keyboard in the page when Tab or Shift+Tab runs past either end of
    its focus order.

    WebKit then hands the focus to its toplevel, and a GtkPlug hands it on to the
    embedder (XEmbed's FOCUS_NEXT / FOCUS_PREV), which gives it to the window's
    other controls: the page loses the keyboard, and the plug forgets its focus
    widget, so the next key the view gets goes astray. Instead the plug keeps the
    focus on the view and gives the view that Tab once more: with nothing focused,
    the page starts its own order afresh from the other end, so the focus wraps
    within the page. A press is given again at most once, so a page with nothing
    to focus simply keeps the keyboard.

    Call once, for the helper's one plug and its view, which live as long as the
    program. */
void keepKeyboardFocusInPage (GtkWidget* plug, GtkWidget* view);

} // namespace torvel::web
