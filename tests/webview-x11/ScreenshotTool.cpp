// Writes the X display's screen to a PNG file and says whether a region of it
// shows something other than one plain colour:
//   torvel_x11_screenshot OUT.png RRGGBB X Y WIDTH HEIGHT
// Exit 0: at least 90 % of the region differs from that colour and from
// black; 1: it does not; 2: no screenshot or bad arguments. It also prints
// how many colours the region's sampled pixels have and a hash of them, so a
// test can wait until something is drawn there, changes or comes to rest, how
// many are warm (red above blue by more than 14) and how light they are on
// average (0 to 1); and, looking at every pixel, how many
// are exactly that colour and the box they span (a focus outline of a known colour, say).
// OUT.png "-" writes no file and reads only the region (quicker, for such waits).
//
//   torvel_x11_screenshot --serve
// answers requests from standard input, one a line, until it ends, so that a test
// looking at the screen after every key starts the tool once, not once a look:
//   OUT.png RRGGBB X Y WIDTH HEIGHT   prints what a run with these arguments prints,
//                                     then "exit N" with the status it would end with;
//   focus                             "focus ID": the X window with the keyboard focus;
//   visible NAME                      "visible ID...": the mapped windows named exactly NAME.

#include "X11ScreenGrabber.h"
#include "X11Screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>

namespace
{
// One look at the screen, as the single run's arguments ask; returns its exit status.
int lookAt (X11ScreenGrabber& grabber, const juce::StringArray& arguments)
{
    if (arguments.size() != 6 || ! grabber.isOpen())
        return 2;

    const bool writeFile = arguments[0] != "-";
    const auto asked = juce::Rectangle<int> (arguments[2].getIntValue(), arguments[3].getIntValue(),
                                             arguments[4].getIntValue(), arguments[5].getIntValue());
    const auto pixels = grabber.grab (writeFile ? grabber.screen() : asked);

    if (! pixels.area.isEmpty() && pixels.rows == nullptr)
        return 2;

    if (writeFile && ! writePng (X11ScreenGrabber::toImage (pixels), juce::File::getCurrentWorkingDirectory().getChildFile (arguments[0])))
        return 2;

    const auto plain = (std::uint32_t) arguments[1].getHexValue32() & 0xffffffu;
    const auto region = asked.getIntersection (pixels.area);
    int sampled = 0, shown = 0, warm = 0;
    double light = 0;
    std::set<std::uint32_t> colours;
    std::uint64_t hash = 14695981039346656037ull;   // FNV-1a over the sampled pixels, as 0xAARRGGBB

    for (int y = region.getY(); y < region.getBottom(); y += 3)
        for (int x = region.getX(); x < region.getRight(); x += 3)
        {
            const auto rgb = pixels.rgb (x, y);
            ++sampled;
            shown += (rgb != plain && rgb != 0) ? 1 : 0;
            warm += (int) (rgb >> 16) - (int) (rgb & 0xffu) > 14 ? 1 : 0;
            colours.insert (rgb);
            hash = (hash ^ (0xff000000u | rgb)) * 1099511628211ull;
            light += luminanceOf (juce::Colour (0xff000000u | rgb));
        }

    std::printf ("%d of %d sampled pixels differ from #%s\n", shown, sampled, arguments[1].toRawUTF8());
    std::printf ("%d colours, region hash %016llx\n", (int) colours.size(), (unsigned long long) hash);
    std::printf ("%d of %d sampled pixels are warm\n", warm, sampled);
    std::printf ("mean luminance %.3f\n", sampled > 0 ? light / sampled : 0.0);

    int exact = 0;
    auto span = juce::Rectangle<int>();

    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (pixels.rgb (x, y) == plain)
            {
                const auto pixel = juce::Rectangle<int> (x, y, 1, 1);
                span = exact++ == 0 ? pixel : span.getUnion (pixel);
            }

    std::printf ("%d pixels are exactly #%s, spanning %d %d %d %d\n", exact, arguments[1].toRawUTF8(),
                 span.getX(), span.getY(), span.getWidth(), span.getHeight());
    return sampled > 0 && shown * 10 >= sampled * 9 ? 0 : 1;
}

// The mapped windows under `window` whose name is exactly `name`, appended to `found`.
void findVisible (Display* display, Window window, const char* name, juce::StringArray& found)
{
    XWindowAttributes attributes {};

    if (! XGetWindowAttributes (display, window, &attributes) || attributes.map_state != IsViewable)
        return;

    XTextProperty windowName {};

    if (XGetWMName (display, window, &windowName) && windowName.value != nullptr)
    {
        if (std::string (reinterpret_cast<const char*> (windowName.value), windowName.nitems) == name)
            found.add (juce::String ((juce::uint64) window));

        XFree (windowName.value);
    }

    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &count))
    {
        for (unsigned int i = 0; i < count; ++i)
            findVisible (display, children[i], name, found);

        if (children != nullptr)
            XFree (children);
    }
}

int ignoreErrors (Display*, XErrorEvent*) { return 0; }   // a window that went away meanwhile

int serve()
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return 2;

    XSetErrorHandler (ignoreErrors);
    X11ScreenGrabber grabber;

    for (std::string line; std::getline (std::cin, line);)
    {
        const auto request = juce::String (line).trim();

        if (request == "focus")
        {
            Window focus = 0;
            int revertTo = 0;
            XGetInputFocus (display, &focus, &revertTo);
            std::printf ("focus %llu\n", (unsigned long long) focus);
        }
        else if (request.startsWith ("visible "))
        {
            juce::StringArray found;
            XSync (display, False);
            findVisible (display, DefaultRootWindow (display), request.fromFirstOccurrenceOf (" ", false, false).toRawUTF8(), found);
            std::printf ("visible %s\n", found.joinIntoString (" ").toRawUTF8());
        }
        else
        {
            const auto status = lookAt (grabber, juce::StringArray::fromTokens (request, " ", ""));
            std::printf ("exit %d\n", status);
        }

        std::fflush (stdout);
    }

    XCloseDisplay (display);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;

    if (argc == 2 && juce::String (argv[1]) == "--serve")
        return serve();

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (argv[i]);

    X11ScreenGrabber grabber;
    return lookAt (grabber, arguments);
}
