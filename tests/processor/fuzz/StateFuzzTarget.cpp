// Fuzz entry for restoring a processor state from arbitrary bytes. One processor
// lives for the whole run; every input starts from the same fresh state and must
// leave the processor sound: no crash, every raw value finite and in range, the
// chain a permutation, the program a factory index, and a state that saves and
// restores to itself.
#include "Processor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
struct Harness
{
    Harness() { processor.getStateInformation (fresh); }

    juce::ScopedJuceInitialiser_GUI framework;
    torvel::Processor processor;
    juce::MemoryBlock fresh;
};

Harness& harness()
{
    static Harness instance;
    return instance;
}

[[noreturn]] void broken (const juce::String& what)
{
    std::fprintf (stderr, "state invariant broken: %s\n", what.toRawUTF8());
    std::abort();
}

juce::String xmlText (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

void restore (torvel::Processor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

void checkInvariants (torvel::Processor& processor)
{
    for (int i = 0; i < torvel::params::numParameters; ++i)
    {
        const auto* id = torvel::params::rawParameterIds[(size_t) i];
        const float raw = processor.rawParams[(size_t) i]->load();
        const auto& range = processor.apvts.getParameter (id)->getNormalisableRange();

        if (! std::isfinite (raw) || raw < range.start || raw > range.end)
            broken (juce::String (id) + " holds " + juce::String (raw));
    }

    auto chain = processor.getChainNames();
    chain.sort (false);
    auto stages = torvel::params::stageNames;
    stages.sort (false);
    if (chain != stages)
        broken ("chain " + processor.getChainNames().joinIntoString (","));

    const int program = processor.getCurrentProgram();
    if (program < 0 || program > 24)
        broken ("program " + juce::String (program));

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    if (xml == nullptr || xml->getTagName() != "TORVEL")
        broken ("the saved state does not read back");

    restore (processor, saved);
    juce::MemoryBlock again;
    processor.getStateInformation (again);
    if (again != saved)
        broken ("a saved state restores to something else:\n" + xmlText (saved) + "\nsaved again as\n" + xmlText (again));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) INT_MAX)
        return 0;

    auto& h = harness();
    restore (h.processor, h.fresh);
    h.processor.setStateInformation (data, (int) size);
    checkInvariants (h.processor);
    return 0;
}
