// Draws the brand pictures into a folder:
//   quillon_brand_artwork FOLDER
// Run it with ui-kit/brand as the folder after changing the artwork, and commit
// the pictures it writes.
#include "BrandArtwork.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: quillon_brand_artwork FOLDER\n");
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "error: cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    for (const auto& picture : vek::ui::artwork::drawAllPictures())
    {
        const auto file = folder.getChildFile (picture.fileName);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;

        if (! out.openedOk() || ! png.writeImageToStream (picture.image, out))
        {
            std::fprintf (stderr, "error: cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }

        std::printf ("%s %d x %d\n", file.getFullPathName().toRawUTF8(), picture.image.getWidth(), picture.image.getHeight());
    }

    return 0;
}
