#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

namespace vek::app::test
{

/** A fresh folder under the system's temporary folder, removed afterwards. */
struct TestFolder
{
    TestFolder()  { root.createDirectory(); }
    ~TestFolder() { root.deleteRecursively (false); }

    juce::File write (const juce::String& relativePath, const juce::MemoryBlock& content, int mode = 0644) const
    {
        const auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (content.getData(), content.getSize());
        ::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode);
        return file;
    }

    juce::File write (const juce::String& relativePath, const juce::String& text, int mode = 0644) const
    {
        return write (relativePath, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), mode);
    }

    // Unique across the test processes CTest runs side by side.
    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("quillon-test-" + juce::Uuid().toString());
};

} // namespace vek::app::test
