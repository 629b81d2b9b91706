// Writes the state block of a freshly constructed processor to the file named
// on the command line, for the independent reader read_state_block.py.
#include "Processor.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: torvel_write_state_block <output file>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    juce::MemoryBlock block;
    {
        torvel::Processor processor;
        processor.getStateInformation (block);
    }

    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1])));
    if (block.isEmpty() || ! output.replaceWithData (block.getData(), block.getSize()))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
