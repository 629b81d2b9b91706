#pragma once

// The frame of a test tool that writes one file named on its command line.
#include <JuceHeader.h>

#include <functional>
#include <iostream>

namespace torvel::testing
{
/** Checks that the command line names one output file, starts the framework
    and writes what make returns to that file (relative to the working folder).
    Returns the exit code: 0 written; 1 nothing to write, or the file could not
    be written; 2 a wrong command line. */
inline int writeToolOutput (int argc, char** argv, const char* toolName, const std::function<juce::MemoryBlock()>& make)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << toolName << " <output file>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    const auto data = make();
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1])));
    if (data.isEmpty() || ! output.replaceWithData (data.getData(), data.getSize()))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
} // namespace torvel::testing
