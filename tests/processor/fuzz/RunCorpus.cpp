// Feeds every file of the given folders to the state fuzz entry, so the seed
// corpus (and any input the fuzzer once found) runs with the ordinary tests.
#include <JuceHeader.h>

#include <cstdint>
#include <iostream>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

int main (int argc, char** argv)
{
    int inputs = 0;

    for (int i = 1; i < argc; ++i)
    {
        const juce::File folder (juce::String (argv[i]));
        auto files = folder.findChildFiles (juce::File::findFiles, false);
        files.sort();

        for (const auto& file : files)
        {
            juce::MemoryBlock block;
            if (! file.loadFileAsData (block))
            {
                std::cerr << "cannot read " << file.getFullPathName() << "\n";
                return 1;
            }
            LLVMFuzzerTestOneInput (static_cast<const std::uint8_t*> (block.getData()), block.getSize());
            ++inputs;
        }
    }

    std::cout << inputs << " inputs restored with every invariant kept\n";
    return inputs > 0 ? 0 : 1;
}
