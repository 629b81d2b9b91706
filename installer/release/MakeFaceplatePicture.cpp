// Makes the release's pictures from the page's art:
//   torvel_release_faceplate ART_FOLDER OUT.jpg [ICON.png]
// Run it as "torvel_release_faceplate plugin/page/art installer/release/faceplate.jpg installer/release/icon.png"
// after the art changes, and commit the pictures; the build only copies them.
#include "FaceplatePicture.h"
#include "ReleaseIcon.h"

#include <cstdio>

namespace
{
    bool write (const juce::MemoryBlock& picture, const juce::String& error, const juce::File& out)
    {
        if (picture.isEmpty() || ! out.replaceWithData (picture.getData(), picture.getSize()))
        {
            std::fprintf (stderr, "error: %s\n", error.isNotEmpty() ? error.toRawUTF8() : ("cannot write " + out.getFullPathName()).toRawUTF8());
            return false;
        }

        std::printf ("%s: %zu bytes\n", out.getFullPathName().toRawUTF8(), picture.getSize());
        return true;
    }
}

int main (int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::fprintf (stderr, "usage: torvel_release_faceplate ART_FOLDER OUT.jpg [ICON.png]\n");
        return 2;
    }

    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto art = here.getChildFile (argv[1]);
    juce::String error;

    if (! write (torvel::release::faceplateJpeg (art, error), error, here.getChildFile (argv[2])))
        return 1;

    if (argc == 4 && ! write (torvel::release::iconPng (art, error), error, here.getChildFile (argv[3])))
        return 1;

    return 0;
}
