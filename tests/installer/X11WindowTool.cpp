// What the window tests need from the X server beyond xdotool:
//   quillon_x11_window pixel WINDOW X Y   prints the colour at (X, Y) inside
//                                         the window as RRGGBB
//   quillon_x11_window hold               creates the close protocol's atoms and
//                                         stays connected until its standard
//                                         input ends, as a window manager does
//                                         (programs look the atoms up when they
//                                         start, and a display without clients
//                                         forgets them)
//   quillon_x11_window close WINDOW       asks the window to close, as a
//                                         window manager's close button does
// Exit 0 on success, 1 when the display or window cannot be used, 2 on bad
// arguments.
#include "X11CloseRequest.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    int printPixel (Display* display, Window window, int x, int y)
    {
        XImage* image = XGetImage (display, window, x, y, 1, 1, AllPlanes, ZPixmap);

        if (image == nullptr)
            return 1;

        const auto value = XGetPixel (image, 0, 0);
        std::printf ("%02lx%02lx%02lx\n", (value & image->red_mask) >> 16, (value & image->green_mask) >> 8,
                     value & image->blue_mask);
        XDestroyImage (image);
        return 0;
    }
}

int main (int argc, char** argv)
{
    const auto isPixel = argc == 5 && std::strcmp (argv[1], "pixel") == 0;
    const auto isClose = argc == 3 && std::strcmp (argv[1], "close") == 0;
    const auto isHold = argc == 2 && std::strcmp (argv[1], "hold") == 0;

    if (! isPixel && ! isClose && ! isHold)
    {
        std::fprintf (stderr, "usage: quillon_x11_window pixel WINDOW X Y | close WINDOW | hold\n");
        return 2;
    }

    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return 1;

    if (isHold)
    {
        XInternAtom (display, "WM_PROTOCOLS", False);
        XInternAtom (display, "WM_DELETE_WINDOW", False);
        XSync (display, False);
        std::puts ("ready");
        std::fflush (stdout);

        while (std::getchar() != EOF) {}

        XCloseDisplay (display);
        return 0;
    }

    const auto window = (Window) std::strtoul (argv[2], nullptr, 0);
    const auto result = isPixel ? printPixel (display, window, std::atoi (argv[3]), std::atoi (argv[4]))
                                : (sendCloseRequest (display, window) ? 0 : 1);
    XCloseDisplay (display);
    return result;
}
