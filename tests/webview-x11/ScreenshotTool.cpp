// Writes the X display's screen to a PNG file and says whether a region of it
// shows something other than one plain colour:
//   torvel_x11_screenshot OUT.png RRGGBB X Y WIDTH HEIGHT
// Exit 0: at least 90 % of the region differs from that colour and from
// black; 1: it does not; 2: no screenshot or bad arguments. It also prints
// how many colours the region's sampled pixels have and a hash of them, so a
// test can wait until something is drawn there, changes or comes to rest, how
// many are warm (red above blue by more than 14) and how light they are on
// average (0 to 1); and, looking at every pixel, how many are exactly that
// colour and the box they span (a focus outline of a known colour, say).
// OUT.png "-" writes no file (quicker, for such waits).

#include "X11Screenshot.h"

#include <cstdint>
#include <cstdio>
#include <set>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;

    if (argc != 7)
        return 2;

    const auto image = takeX11Screenshot();

    const bool writeFile = juce::String (argv[1]) != "-";

    if (! image.isValid() || (writeFile && ! writePng (image, juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]))))
        return 2;

    const auto plain = juce::Colour (0xff000000u | (juce::uint32) juce::String (argv[2]).getHexValue32());
    const auto region = juce::Rectangle<int> (atoi (argv[3]), atoi (argv[4]), atoi (argv[5]), atoi (argv[6]))
                            .getIntersection (image.getBounds());
    int sampled = 0, shown = 0, warm = 0;
    double light = 0;
    std::set<juce::uint32> colours;
    std::uint64_t hash = 14695981039346656037ull;   // FNV-1a over the sampled pixels

    for (int y = region.getY(); y < region.getBottom(); y += 3)
        for (int x = region.getX(); x < region.getRight(); x += 3)
        {
            const auto colour = image.getPixelAt (x, y);
            ++sampled;
            shown += (colour != plain && colour != juce::Colours::black) ? 1 : 0;
            warm += (int) colour.getRed() - (int) colour.getBlue() > 14 ? 1 : 0;
            light += luminanceOf (colour);
            colours.insert (colour.getARGB());
            hash = (hash ^ colour.getARGB()) * 1099511628211ull;
        }

    std::printf ("%d of %d sampled pixels differ from #%s\n", shown, sampled, argv[2]);
    std::printf ("%d colours, region hash %016llx\n", (int) colours.size(), (unsigned long long) hash);
    std::printf ("%d of %d sampled pixels are warm\n", warm, sampled);
    std::printf ("mean luminance %.3f\n", sampled > 0 ? light / sampled : 0.0);

    int exact = 0;
    auto span = juce::Rectangle<int>();

    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (image.getPixelAt (x, y) == plain)
            {
                const auto pixel = juce::Rectangle<int> (x, y, 1, 1);
                span = exact++ == 0 ? pixel : span.getUnion (pixel);
            }

    std::printf ("%d pixels are exactly #%s, spanning %d %d %d %d\n", exact, argv[2],
                 span.getX(), span.getY(), span.getWidth(), span.getHeight());
    return sampled > 0 && shown * 10 >= sampled * 9 ? 0 : 1;
}
