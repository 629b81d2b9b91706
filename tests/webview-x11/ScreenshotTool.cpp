// Writes the X display's screen to a PNG file and says whether anything but
// the one colour given is on it: torvel_x11_screenshot out.png [RRGGBB]
// Exit 0: something else is shown; 1: only that colour (or black); 2: no shot.

#include "X11Screenshot.h"

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;

    if (argc < 2)
        return 2;

    const auto image = takeX11Screenshot();

    if (! image.isValid() || ! writePng (image, juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])))
        return 2;

    const auto blank = juce::Colour (0xff000000u | (juce::uint32) juce::String (argc > 2 ? argv[2] : "000000").getHexValue32());
    int other = 0;

    for (int y = 0; y < image.getHeight(); y += 4)
        for (int x = 0; x < image.getWidth(); x += 4)
        {
            const auto c = image.getPixelAt (x, y);

            if (c != blank && c != juce::Colours::black)
                ++other;
        }

    std::printf ("%d sampled pixels show something\n", other);
    return other > 200 ? 0 : 1;
}
