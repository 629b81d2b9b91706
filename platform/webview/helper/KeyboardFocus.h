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

    The view is the plug's focus widget from the start, so the very first key
    the plug gets (a Tab before any click) reaches the page.

    Call once, for the helper's one plug and its view, which live as long as the
    program. */
void keepKeyboardFocusInPage (GtkWidget* plug, GtkWidget* view);

/** Lets the plug's window hear where the X keyboard focus really is.

    The embedding window gives the keyboard to the plug by putting the X focus
    on the plug's own window, but a GtkPlug asks to hear of no focus changes
    there: GDK never learns that the plug holds the keyboard. Without a window
    manager it then takes the pointer's crossings of the plug for the focus
    coming and going, and WebKit follows: once the pointer has left the page,
    the page counts as in an inactive window, where no focus outline is drawn,
    so the outline a keyboard user follows stays where it was until the
    pointer comes back. Told of the real focus changes, GDK ignores the
    crossings while the plug holds the keyboard, and the page is inactive only
    while the keyboard is truly elsewhere.

    Call once, for the helper's one plug. */
void followKeyboardFocus (GtkWidget* plug);

} // namespace torvel::web
