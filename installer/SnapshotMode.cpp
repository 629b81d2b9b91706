/*
 * Renders three wizard pages off screen and saves them as PNG files. One wizard component serves
 * all the shots: runSnapshot moves it to a page, captures it and passes the image to writePicture.
 * A failed write sets the exit code, and later successes do not reset it.
 */
#include "SnapshotMode.h"

#include "ConsoleModes.h"
#include "InstallerComponent.h"

namespace vek::app
{

namespace
{
    bool writePicture (const juce::Image& picture, const juce::File& file)
    {
        // FileOutputStream appends to an existing file, so an old picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file, 16384);

        if (! out.openedOk())
            return false;

        juce::PNGImageFormat png;
        const auto written = picture.isValid() && png.writeImageToStream (picture, out);
        // Up to 16384 bytes may still sit in the buffer; flushing before the status is read lets a
        // late write error count.
        out.flush();
        return written && out.getStatus().wasOk();
    }
}

int runSnapshot (const juce::String& prefix, const juce::File& workingFolder, std::FILE* err)
{
    if (prefix.isEmpty())
    {
        std::fprintf (err, "error: --snapshot needs a path prefix for the pictures\n");
        return exitcode::snapshotFailed;
    }

    struct Shot
    {
        InstallerComponent::Page page;
        const char* suffix;
    };

    static constexpr Shot shots[] = {
        { InstallerComponent::welcomePage, "_1_welcome" },
        { InstallerComponent::optionsPage, "_3_options" },
        { InstallerComponent::installPage, "_4_done" },
    };

    InstallerComponent wizard;
    auto exitCode = exitcode::ok;

    for (const auto& shot : shots)
    {
        wizard.showStepForSnapshot (shot.page);
        const auto file = workingFolder.getChildFile (prefix + shot.suffix + ".png");
        const auto picture = wizard.createComponentSnapshot (wizard.getLocalBounds(), true, 2.0f);

        if (! writePicture (picture, file))
        {
            std::fprintf (err, "error: cannot write %s\n", file.getFullPathName().toRawUTF8());
            exitCode = exitcode::snapshotFailed;
        }
    }

    return exitCode;
}

} // namespace vek::app
