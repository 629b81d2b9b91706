#pragma once

#include <X11/Xlib.h>

/** Asks a window to close as a window manager's close button does: the
    WM_DELETE_WINDOW message of the WM_PROTOCOLS protocol. Returns once the
    server has passed it on to the window's client; false if it refused it.
*/
inline bool sendCloseRequest (Display* display, Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;

    const auto sent = XSendEvent (display, window, False, NoEventMask, &event) != 0;
    XSync (display, False);
    return sent;
}
