// The settings capture and the colour-stage order of torvel::Processor.
#include "Processor.h"

#include <cmath>

namespace torvel
{
namespace
{
    int roundedIndex (float value, int lastIndex) noexcept
    {
        // Rounds before clamping: with lastIndex 2, a value of 1.6 gives 2 and a value of 3 also
        // gives 2.
        return juce::jlimit (0, lastIndex, (int) std::round ((double) value));
    }
} // namespace

float Processor::rawValue (params::Raw which) const noexcept
{
    const auto index = (size_t) which;
    // Relaxed order is enough because each value stands alone and no other data is published
    // through it.
    const float value = rawParams[index]->load (std::memory_order_relaxed);

    // A restored "nan" or "inf" must never reach the engine, nor an integer cast.
    return std::isfinite (value) ? value : rawDefaults[index];
}

EngineSettings Processor::captureSettings() const
{
    using params::Raw;
    const auto on = [this] (Raw which) { return rawValue (which) > 0.5f; };
    // Turns percent into a factor, so 35 becomes 0.35.
    const auto fraction = [this] (Raw which) { return (double) rawValue (which) / 100.0; };
    const auto index = [this] (Raw which, int lastIndex) { return roundedIndex (rawValue (which), lastIndex); };

    static constexpr int factors[] { 1, 2, 4, 8 };
    static constexpr int bitDepths[] { 16, 24, 32 };

    EngineSettings s;
    s.input = rawValue (Raw::input);
    s.trim = rawValue (Raw::trim);
    s.blend = fraction (Raw::blend);
    s.gainMatch = on (Raw::gainmatch);
    s.bypass = on (Raw::bypass);
    s.shelf = on (Raw::shelf);
    s.smooth = on (Raw::smooth);
    s.latencyLock = on (Raw::latencyLock);
    s.voice = index (Raw::voice, 2);
    s.circuit[0] = index (Raw::circuitEmber, 3);
    s.circuit[1] = index (Raw::circuitAlloy, 3);
    s.circuit[2] = index (Raw::circuitPrism, 3);
    s.heat = fraction (Raw::heat);
    s.body = fraction (Raw::body);
    s.foundation = fraction (Raw::foundation);
    s.silk = fraction (Raw::silk);
    s.halo = fraction (Raw::halo);
    s.bond = fraction (Raw::bond);
    s.spread = fraction (Raw::spread);
    s.routeBody = index (Raw::routeBody, 2);
    // Anything that rounds above zero selects 1: 0.4 gives 0, while 0.6 and 2 both give 1.
    s.routeFoundation = std::round ((double) rawValue (Raw::routeFoundation)) > 0.0 ? 1 : 0;
    s.routeSilk = index (Raw::routeSilk, 2);
    s.routeHalo = index (Raw::routeHalo, 2);
    // Unlike the "above zero" cases, just one choice counts here: 0.6 rounds to 1 and is true, but
    // 2 is false.
    s.highBand = std::round ((double) rawValue (Raw::band)) == 1.0;

    // A single load gives all seven slots the same order, even if setChainFromNames() stores a new
    // one meanwhile.
    const auto word = chainOrder.load();
    for (int slot = 0; slot < 7; ++slot)
        s.chain[slot] = (int) ((word >> (3 * slot)) & 7u);

    // Relies on the seven switches from onBody to onPreamp being consecutive in Raw: stage 2 reads
    // onFoundation. Reordering them there would switch the wrong stages.
    for (int stage = 0; stage < 7; ++stage)
        s.stageOn[stage] = on ((Raw) ((int) Raw::onBody + stage));

    // The clamped index keeps the lookup inside the table; choice 2 gives a factor of 4.
    s.factor = factors[index (Raw::quality, 3)];
    s.linearPhase = on (Raw::linearPhase);
    s.adda = on (Raw::adda);
    s.addaInput = rawValue (Raw::addaInput);
    s.addaCapture = on (Raw::addaCapture);
    s.addaDrive = fraction (Raw::addaDrive);
    s.addaMode = std::round ((double) rawValue (Raw::addaMode)) > 0.0 ? 1 : 0;
    s.addaSat = index (Raw::addaSat, 2);
    s.widthOn = on (Raw::addaWidthOn);
    s.width = rawValue (Raw::addaWidth);
    s.monoOn = on (Raw::addaMonoOn);
    s.monoHz = rawValue (Raw::addaMonoHz);
    s.ceiling = rawValue (Raw::addaCeiling);
    s.truePeak = std::round ((double) rawValue (Raw::addaLimit)) == 0.0;
    s.bits = bitDepths[index (Raw::addaBits, 2)];
    s.dither = index (Raw::addaDither, 3);
    s.slamOn = on (Raw::slamOn);
    s.elopThr = index (Raw::slamElopThr, 11);
    s.elopMode = index (Raw::slamElopMode, 4);
    s.sideChain = index (Raw::slamSc, 2);
    s.slamOutput = rawValue (Raw::slamOutput);
    s.fetThr = index (Raw::slamFetThr, 11);
    s.fetMode = index (Raw::slamFetMode, 4);
    s.fetAttack = index (Raw::slamAttack, 2);
    s.fetRelease = index (Raw::slamRelease, 10);
    s.link = std::round ((double) rawValue (Raw::slamLink)) == 1.0;
    return s;
}

void Processor::setChainFromNames (const juce::StringArray& names)
{
    if (names.size() != 7)
        return;

    // The word is built locally and stored once at the end, so a rejected list changes nothing and
    // the audio thread cannot see a half-built order.
    juce::uint32 word = 0;
    bool taken[7] {};

    for (int slot = 0; slot < 7; ++slot)
    {
        const int id = params::stageNames.indexOf (names[slot]); // exact, case-sensitive

        // Seven names that are all known and all different must form a permutation, so no further
        // check is needed.
        if (id < 0 || taken[id])
            return;

        taken[id] = true;
        // Each slot takes three bits, slot 0 lowest. The default order 0, 1, 2 up to 6 packs to
        // octal 6543210, and captureSettings() unpacks it with the same shifts.
        word |= (juce::uint32) id << (3 * slot);
    }

    chainOrder.store (word);
}

juce::StringArray Processor::getChainNames() const
{
    const auto word = chainOrder.load();
    juce::StringArray names;

    for (int slot = 0; slot < 7; ++slot)
    {
        const auto id = (int) ((word >> (3 * slot)) & 7u);
        // Three bits can also hold 7, which is no stage id; it becomes an empty name, so the list
        // still has seven entries.
        names.add (id < 7 ? params::stageNames[id] : juce::String());
    }

    return names;
}
} // namespace torvel
