// Watches a program's window from the moment it is mapped until it shows a picture, and says
// how light each frame was in between:
//   torvel_x11_first_frames WINDOW_NAME OUT_FOLDER SECONDS
// Start it before the program. It looks (every millisecond or so) for a viewable window whose
// name is WINDOW_NAME, then grabs that window's area of the screen as fast as the server gives
// it, until the area shows at least `pictureColours` colours (a photograph, not a plain ground
// with a title) or SECONDS have passed. Every grab whose pixels differ from the one before is a
// frame: it prints one line per frame, "frame MS LUMINANCE COLOURS" (milliseconds since the
// window was first seen, the area's mean luminance from 0 to 1, its sampled colour count), and
// keeps the lightest frame before the picture as lightest.png in OUT_FOLDER. Exit 0 once the
// picture showed, 1 if it never did, 2 without a display or a window.

#include "X11Screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <set>
#include <thread>

namespace
{
constexpr int pictureColours = 1000;

// Windows come and go while the program starts: one that went between two calls is skipped.
int ignoreError (Display*, XErrorEvent*) { return 0; }

struct Area
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The first viewable window under `parent` (depth first) named `name`, with its place on the screen.
std::optional<Area> findWindow (Display* display, Window parent, const char* name)
{
    Window rootReturn = 0, parentReturn = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, parent, &rootReturn, &parentReturn, &children, &count) == 0)
        return std::nullopt;

    std::optional<Area> found;

    for (unsigned int i = 0; i < count && ! found; ++i)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;

        // The name as stored, whatever its type (the framework stores it as UTF-8).
        XTextProperty windowName {};

        if (XGetWMName (display, children[i], &windowName) != 0 && windowName.value != nullptr)
        {
            if (juce::String::fromUTF8 ((const char*) windowName.value, (int) windowName.nitems) == name)
            {
                Window child = 0;
                int x = 0, y = 0;
                XTranslateCoordinates (display, children[i], rootReturn, 0, 0, &x, &y, &child);
                found = Area { x, y, attributes.width, attributes.height };
            }

            XFree (windowName.value);
        }

        if (! found)
            found = findWindow (display, children[i], name);
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

struct Frame
{
    XImage* shot = nullptr;
    double luminance = 0;
    int colours = 0;
    juce::uint64 hash = 0;
};

unsigned long pixelAt (XImage* shot, int x, int y)
{
    // Straight from the bytes for the 32-bit pixels a 24-bit screen has: XGetPixel is far slower.
    if (shot->bits_per_pixel == 32)
        return reinterpret_cast<const juce::uint32*> (shot->data + y * shot->bytes_per_line)[x];

    return XGetPixel (shot, x, y);
}

juce::Colour colourOf (XImage* shot, unsigned long value)
{
    return juce::Colour ((juce::uint8) ((value & shot->red_mask) >> 16), (juce::uint8) ((value & shot->green_mask) >> 8),
                         (juce::uint8) (value & shot->blue_mask));
}

// The area as the screen shows it, with its mean luminance, its colours among every third
// pixel and a hash of all its pixels.
Frame grab (Display* display, const Area& area)
{
    Frame frame;
    frame.shot = XGetImage (display, DefaultRootWindow (display), area.x, area.y, (unsigned) area.width, (unsigned) area.height,
                            AllPlanes, ZPixmap);

    if (frame.shot == nullptr)
        return frame;

    std::set<unsigned long> colours;
    double sum = 0;
    juce::uint64 hash = 14695981039346656037ull;

    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
        {
            const auto value = pixelAt (frame.shot, x, y);
            sum += luminanceOf (colourOf (frame.shot, value));
            hash = (hash ^ value) * 1099511628211ull;

            if (x % 3 == 0 && y % 3 == 0)
                colours.insert (value);
        }

    frame.luminance = sum / (double) area.width / (double) area.height;
    frame.colours = (int) colours.size();
    frame.hash = hash;
    return frame;
}

juce::Image imageOf (XImage* shot)
{
    juce::Image image (juce::Image::RGB, shot->width, shot->height, false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < shot->height; ++y)
        for (int x = 0; x < shot->width; ++x)
            pixels.setPixelColour (x, y, colourOf (shot, pixelAt (shot, x, y)));

    return image;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;

    if (argc != 4)
        return 2;

    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return 2;

    XSetErrorHandler (ignoreError);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto limit = std::chrono::duration<double> (juce::String (argv[3]).getDoubleValue());
    std::optional<Area> area;

    while (! area && Clock::now() - start < limit)
    {
        area = findWindow (display, DefaultRootWindow (display), argv[1]);

        if (! area)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    if (! area)
    {
        std::printf ("no viewable window named %s\n", argv[1]);
        return 2;
    }

    const auto mapped = Clock::now();
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    folder.createDirectory();
    juce::Image lightestImage;
    double lightest = -1;
    juce::uint64 lastHash = 0;
    int frames = 0;
    bool picture = false;

    while (! picture && Clock::now() - start < limit)
    {
        // The window may still move or grow while the program starts.
        if (auto now = findWindow (display, DefaultRootWindow (display), argv[1]))
            area = now;

        auto frame = grab (display, *area);

        if (frame.shot == nullptr)
            continue;

        if (frames == 0 || frame.hash != lastHash)
        {
            ++frames;
            lastHash = frame.hash;
            const auto ms = std::chrono::duration<double, std::milli> (Clock::now() - mapped).count();
            std::printf ("frame %.0f %.3f %d\n", ms, frame.luminance, frame.colours);
            std::fflush (stdout);
            picture = frame.colours >= pictureColours;

            if (! picture && frame.luminance > lightest)
            {
                lightest = frame.luminance;
                lightestImage = imageOf (frame.shot);
            }
        }

        XDestroyImage (frame.shot);
    }

    if (lightestImage.isValid())
        writePng (lightestImage, folder.getChildFile ("lightest.png"));

    std::printf ("%d frames, lightest %.3f, %s\n", frames, lightest, picture ? "the picture showed" : "no picture");
    XCloseDisplay (display);
    return picture ? 0 : 1;
}
