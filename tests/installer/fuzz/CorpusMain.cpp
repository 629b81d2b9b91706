// Runs the fuzz entry point once over every file of a corpus folder, so the
// corpus is replayed by the normal tests without the fuzzing runtime.
#include <juce_core/juce_core.h>

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }

    const auto inputs = juce::File (juce::String::fromUTF8 (argv[1])).findChildFiles (juce::File::findFiles, false, "*");

    for (const auto& input : inputs)
    {
        juce::MemoryBlock content;
        input.loadFileAsData (content);
        LLVMFuzzerTestOneInput (static_cast<const juce::uint8*> (content.getData()), content.getSize());
    }

    std::printf ("%d corpus inputs ran\n", inputs.size());
    return inputs.isEmpty() ? 1 : 0;
}
