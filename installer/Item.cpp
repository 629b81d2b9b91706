#include "Item.h"

#include "HomeFolder.h"
#include "Payload.h"

namespace vek::app
{

namespace
{
    struct Format
    {
        const char* label;
        const char* folder;
        const char* extension;
        const char* destinationFolder;
    };

    constexpr Format formats[] = {
        { "VST3", "VST3", ".vst3", "Library/Audio/Plug-Ins/VST3" },
        { "Audio Unit", "AU", ".component", "Library/Audio/Plug-Ins/Components" },
        { "Standalone app", standaloneFolder, ".app", "Applications" },
    };
}

juce::Array<Item> payloadItems (const Payload& payload, const juce::File& root)
{
    const auto base = root == juce::File() ? homeFolder() : std::optional (root);
    juce::Array<Item> items;

    // With no place to put them, nothing can be installed (and an empty
    // destination would mean verifying).
    if (! base.has_value())
        return items;

    for (const auto& format : formats)
    {
        const auto destinationFolder = base->getChildFile (format.destinationFolder);

        for (const auto& name : payload.items (format.folder, format.extension))
        {
            // Joined literally: getChildFile would turn a name starting with "~"
            // into a home folder. Such a name is refused when installing.
            const juce::File destination (destinationFolder.getFullPathName() + juce::File::getSeparatorString() + name);
            items.add ({ format.label, format.folder, name, destination });
        }
    }

    return items;
}

juce::Array<Item> payloadItems (const juce::File& root)
{
    return payloadItems (Payload::get(), root);
}

} // namespace vek::app
