// Makes the release's faceplate picture from the page's art:
//   torvel_release_faceplate ART_FOLDER OUT.jpg
// Run it as "torvel_release_faceplate plugin/page/art installer/release/faceplate.jpg"
// after the art changes, and commit the picture; the build only copies it.
#include "FaceplatePicture.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: torvel_release_faceplate ART_FOLDER OUT.jpg\n");
        return 2;
    }

    const auto here = juce::File::getCurrentWorkingDirectory();
    juce::String error;
    const auto jpeg = torvel::release::faceplateJpeg (here.getChildFile (argv[1]), error);
    const auto out = here.getChildFile (argv[2]);

    if (jpeg.isEmpty() || ! out.replaceWithData (jpeg.getData(), jpeg.getSize()))
    {
        std::fprintf (stderr, "error: %s\n", error.isNotEmpty() ? error.toRawUTF8() : ("cannot write " + out.getFullPathName()).toRawUTF8());
        return 1;
    }

    std::printf ("%s: %zu bytes\n", out.getFullPathName().toRawUTF8(), jpeg.getSize());
    return 0;
}
