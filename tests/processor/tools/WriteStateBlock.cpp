// Writes the state block of a freshly constructed processor to the file named
// on the command line, for the independent reader read_state_block.py.
#include "../../support/WriteToolOutput.h"
#include "Processor.h"

int main (int argc, char** argv)
{
    return torvel::testing::writeToolOutput (argc, argv, "torvel_write_state_block", []
    {
        juce::MemoryBlock block;
        torvel::Processor processor;
        processor.getStateInformation (block);
        return block;
    });
}
