// What the window tests need from the X server beyond xdotool:
//   quillon_x11_window pixel WINDOW X Y   prints the colour at (X, Y) inside
//                                         the window as RRGGBB
//   quillon_x11_window region WINDOW X Y W H
//                                         prints how many colours the region
//                                         inside the window holds and its
//                                         brightest channel value (0 to 255):
//                                         many colours for a picture, one for
//                                         a plain fill, a bright value where
//                                         text is drawn on the dark page
//   quillon_x11_window grab WINDOW FILE   writes the window's pixels to FILE as
//                                         a binary PPM picture, for a test to
//                                         compare two states of the window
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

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

    int printRegion (Display* display, Window window, int x, int y, int width, int height)
    {
        XImage* image = XGetImage (display, window, x, y, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);

        if (image == nullptr)
            return 1;

        std::set<unsigned long> colours;
        unsigned long brightest = 0;

        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                const auto value = XGetPixel (image, column, row);
                colours.insert (value & 0xffffff);
                brightest = std::max ({ brightest, (value & image->red_mask) >> 16, (value & image->green_mask) >> 8,
                                        value & image->blue_mask });
            }

        std::printf ("%zu %lu\n", colours.size(), brightest);
        XDestroyImage (image);
        return 0;
    }

    int writePicture (Display* display, Window window, const char* path)
    {
        XWindowAttributes attributes;

        if (XGetWindowAttributes (display, window, &attributes) == 0)
            return 1;

        XImage* image = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height,
                                   AllPlanes, ZPixmap);

        if (image == nullptr)
            return 1;

        std::FILE* file = std::fopen (path, "wb");
        auto written = file != nullptr;

        if (written)
        {
            std::fprintf (file, "P6\n%d %d\n255\n", attributes.width, attributes.height);

            for (int row = 0; row < attributes.height; ++row)
                for (int column = 0; column < attributes.width; ++column)
                {
                    const auto value = XGetPixel (image, column, row);
                    const unsigned char rgb[] = { (unsigned char) ((value & image->red_mask) >> 16),
                                                  (unsigned char) ((value & image->green_mask) >> 8),
                                                  (unsigned char) (value & image->blue_mask) };
                    std::fwrite (rgb, 1, sizeof (rgb), file);
                }

            written = std::fclose (file) == 0;
        }

        XDestroyImage (image);
        return written ? 0 : 1;
    }
}

int main (int argc, char** argv)
{
    const auto isPixel = argc == 5 && std::strcmp (argv[1], "pixel") == 0;
    const auto isRegion = argc == 7 && std::strcmp (argv[1], "region") == 0;
    const auto isClose = argc == 3 && std::strcmp (argv[1], "close") == 0;
    const auto isGrab = argc == 4 && std::strcmp (argv[1], "grab") == 0;
    const auto isHold = argc == 2 && std::strcmp (argv[1], "hold") == 0;

    if (! isPixel && ! isRegion && ! isClose && ! isGrab && ! isHold)
    {
        std::fprintf (stderr, "usage: quillon_x11_window pixel WINDOW X Y | region WINDOW X Y W H | close WINDOW"
                              " | grab WINDOW FILE | hold\n");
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
    const auto result = isPixel    ? printPixel (display, window, std::atoi (argv[3]), std::atoi (argv[4]))
                      : isRegion ? printRegion (display, window, std::atoi (argv[3]), std::atoi (argv[4]),
                                                std::atoi (argv[5]), std::atoi (argv[6]))
                      : isGrab   ? writePicture (display, window, argv[3])
                                 : (sendCloseRequest (display, window) ? 0 : 1);
    XCloseDisplay (display);
    return result;
}
