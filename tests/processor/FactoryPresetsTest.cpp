/*
 * Checks the factory preset table and what the processor does with it when a preset is loaded
 * directly, chosen as a host program or named through the preset reference. The load tests work
 * out each expected value from the table and the parameter's own range, then compare it with the
 * live parameter in its own units. Parameters are usually pushed off their defaults first, so that
 * a value that was kept and one that was reset look different. Where a recorder is used along with
 * such setup, it is attached after the setup, because otherwise the setup's own changes would be
 * counted.
 */
#include "FactoryPresets.h"
#include "HostRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace
{
using torvel::factoryPresets;
using torvel::Processor;
using torvel::testing::HostRecorder;
using torvel::testing::unitsOf;

// Compares the full id, case included, so an id that merely begins like an excluded one still
// counts as loadable.
bool isExcluded (const juce::String& id)
{
    for (const auto* excluded : torvel::presetExcludedIds)
        if (id == excluded)
            return true;
    return false;
}

// The index must already be within the table, since the cast would turn -1 into a huge subscript.
// A null result means the preset does not list the id, which callers treat as "use the default".
// The pointer refers into the table itself, so nobody frees it.
const torvel::PresetValue* findValue (int preset, const juce::String& id)
{
    for (const auto& entry : factoryPresets[(size_t) preset].values)
        if (id == entry.id)
            return &entry;
    return nullptr;
}

// The value a preset load should leave: the listed value, else the default, snapped as the parameter snaps.
float expectedAfterLoad (int preset, const juce::RangedAudioParameter& parameter)
{
    const auto* entry = findValue (preset, parameter.paramID);
    const float units = entry != nullptr ? (float) entry->value : parameter.convertFrom0to1 (parameter.getDefaultValue());
    // The trip to 0..1 and back applies the parameter's range and step, so a table value is
    // compared in the form the parameter can actually hold.
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (units));
}

// Gathers the parameters that have a range and an id, skipping any other kind. The pointers belong
// to the processor and are valid only while it lives.
std::vector<juce::RangedAudioParameter*> rangedParameters (Processor& processor)
{
    std::vector<juce::RangedAudioParameter*> result;
    for (auto* each : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each))
            result.push_back (parameter);
    return result;
}

TEST (FactoryPresets, TableNamesRealParametersOnceEachWithLegalValues)
{
    Processor processor;
    std::set<juce::String> names;

    for (const auto& preset : factoryPresets)
    {
        SCOPED_TRACE (preset.name);
        EXPECT_TRUE (names.insert (preset.name).second) << "repeated preset name";
        EXPECT_NE (juce::String (preset.group), "");
        EXPECT_TRUE (juce::String (preset.note).endsWith ("."));

        std::set<juce::String> ids;
        for (const auto& entry : preset.values)
        {
            SCOPED_TRACE (entry.id);
            // A repeated id would be hidden by findValue, which stops at the first match, so it
            // has to be caught here.
            EXPECT_TRUE (ids.insert (entry.id).second) << "repeated id";
            EXPECT_FALSE (isExcluded (entry.id));

            const auto* parameter = processor.apvts.getParameter (entry.id);
            // Stops the test on an unknown id, because the range is read through this pointer
            // next.
            ASSERT_NE (parameter, nullptr);
            const auto& range = parameter->getNormalisableRange();
            EXPECT_GE (entry.value, range.start);
            EXPECT_LE (entry.value, range.end);

            // A legal value lies a whole number of steps above the range start: with a start of 0
            // and a step of 0.5, 1.5 gives 3 and passes, while 1.7 gives 3.4 and fails.
            const double steps = (entry.value - range.start) / range.interval;
            EXPECT_NEAR (steps, std::round (steps), 1.0e-3) << "off the parameter's step"; // the step is a float
        }
    }
}

// The order matters as much as the names, because a preset's position is its program number.
// Indices outside the list give an empty name, and a rename request leaves the name as it was.
TEST (FactoryPresets, ProgramNamesAreTheTwentyFivePresetsInOrder)
{
    const char* expected[] = {
        "Warm Start", "Midnight Master", "Clean Start", "Open Stage", "Velvet Glue",
        "Mix Bus Gentle Glue", "Mix Bus Warm Analog", "Mix Bus Modern Punch", "Mix Bus Wide and Airy",
        "Mix Bus Tape Sum", "Mix Bus Night Drive", "Master Streaming Clean", "Master Loud and Clear",
        "Master Warm Analog Chain", "Master Urban Loud", "Master Gentle Polish", "Master Wide Mono Bass",
        "Drums Smash and Glue", "Drums Tape Punch", "808 and Bass Weight", "Vocal Bus Silk", "Music Bed Wide",
        "Character Driven Iron", "Utility AD/DA Only", "Utility Safety Limiter",
    };

    Processor processor;
    ASSERT_EQ (processor.getNumPrograms(), 25);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ (processor.getProgramName (i), expected[i]) << i;

    for (int outside : { -1, 25, 1000 })
        EXPECT_EQ (processor.getProgramName (outside), "") << outside;

    processor.changeProgramName (3, "Renamed");
    EXPECT_EQ (processor.getProgramName (3), "Open Stage");
}

TEST (FactoryPresets, ValueLookupFallsBackToTheDefault)
{
    Processor processor;
    const auto& heat = *processor.apvts.getParameter ("heat");
    const auto& ceiling = *processor.apvts.getParameter ("adda_ceiling");

    EXPECT_EQ (processor.factoryPresetValue (0, heat), 15.0f);
    EXPECT_EQ (processor.factoryPresetValue (1, heat), 46.0f);
    EXPECT_EQ (processor.factoryPresetValue (2, heat), 0.0f);
    EXPECT_EQ (processor.factoryPresetValue (30, heat), 15.0f);
    EXPECT_EQ (processor.factoryPresetValue (-1, heat), 15.0f);
    EXPECT_EQ (processor.factoryPresetValue (14, ceiling), -0.8f);
    EXPECT_NEAR (processor.factoryPresetValue (1, ceiling), -0.1f, 1.0e-6f);
}

TEST (FactoryPresets, FullLoadSetsEveryParameterButTheExcludedAndResetsTheChain)
{
    for (int preset = 0; preset < torvel::numFactoryPresets; ++preset)
    {
        SCOPED_TRACE (factoryPresets[(size_t) preset].name);
        // A new processor for each preset keeps values left by the previous load from standing in
        // for ones this load failed to set.
        Processor processor;
        torvel::testing::moveEverythingOffDefault (processor);

        // Taken after the move off the defaults, so an excluded parameter must still hold its
        // moved value after the load.
        std::map<juce::String, float> before;
        for (auto* parameter : rangedParameters (processor))
            before[parameter->paramID] = unitsOf (*parameter);

        processor.applyFactoryPreset (preset, true);

        for (auto* parameter : rangedParameters (processor))
        {
            const auto& id = parameter->paramID;
            const float expected = isExcluded (id) ? before[id] : expectedAfterLoad (preset, *parameter);
            EXPECT_NEAR (unitsOf (*parameter), expected, 1.0e-4f) << id;
        }
        EXPECT_EQ (processor.getChainNames(), torvel::params::stageNames);
    }
}

TEST (FactoryPresets, ConverterOnlyLoadTouchesOnlyConverterAndCompressor)
{
    for (int preset = 0; preset < torvel::numFactoryPresets; ++preset)
    {
        SCOPED_TRACE (factoryPresets[(size_t) preset].name);
        Processor processor;
        torvel::testing::moveEverythingOffDefault (processor);
        const auto chain = processor.getChainNames();

        std::map<juce::String, float> before;
        for (auto* parameter : rangedParameters (processor))
            before[parameter->paramID] = unitsOf (*parameter);

        processor.applyFactoryPreset (preset, false);

        int inScope = 0;
        for (auto* parameter : rangedParameters (processor))
        {
            const auto& id = parameter->paramID;
            // Exclusion wins over the prefix, so an excluded id that starts with "adda" or "slam_"
            // must keep its earlier value.
            const bool scoped = ! isExcluded (id) && (id.startsWith ("adda") || id.startsWith ("slam_"));
            inScope += scoped ? 1 : 0;
            const float expected = scoped ? expectedAfterLoad (preset, *parameter) : before[id];
            EXPECT_NEAR (unitsOf (*parameter), expected, 1.0e-4f) << id;
        }
        // Pins the size of the scope, so a parameter that joins or leaves either prefix is noticed
        // even when its value happens to match.
        EXPECT_EQ (inScope, 22);
        EXPECT_EQ (processor.getChainNames(), chain);
    }
}

TEST (FactoryPresets, LoadingWhatIsAlreadySetTellsTheHostNothing)
{
    const std::pair<int, bool> loads[] = { { 5, true }, { 11, false }, { 22, true } };
    // One processor is carried through all three loads, so the converter-only load lands on top of
    // preset 5's settings.
    Processor processor;
    for (const auto& [preset, allSections] : loads)
    {
        processor.applyFactoryPreset (preset, allSections);
        // Attached between the two loads, so only the repeat is recorded. It detaches at the end
        // of each pass, before the next preset's first load.
        HostRecorder host (processor);
        processor.applyFactoryPreset (preset, allSections);
        EXPECT_TRUE (host.changed.empty()) << preset;
        EXPECT_TRUE (host.gestures.empty()) << preset;
    }
}

TEST (FactoryPresets, EachChangedParameterIsWrappedInItsOwnGesture)
{
    Processor processor;
    HostRecorder host (processor);
    processor.applyFactoryPreset (23, true);

    ASSERT_FALSE (host.changed.empty());
    // Two gesture entries per change, checked before the loop indexes them. A change to parameter
    // 4 must appear as 4 then -5, with no other parameter's gesture in between.
    ASSERT_EQ (host.gestures.size(), 2 * host.changed.size());
    for (size_t i = 0; i < host.changed.size(); ++i)
    {
        EXPECT_EQ (host.gestures[2 * i], host.changed[i]);
        EXPECT_EQ (host.gestures[2 * i + 1], -1 - host.changed[i]);
    }
}

TEST (FactoryPresets, OutsideIndicesChangeNothing)
{
    Processor processor;
    torvel::testing::moveEverythingOffDefault (processor);
    HostRecorder host (processor);

    for (int outside : { -1, 25 })
    {
        processor.applyFactoryPreset (outside, true);
        processor.setCurrentProgram (outside);
    }
    EXPECT_TRUE (host.changed.empty());
    EXPECT_TRUE (host.notices.empty());
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // Still 0 although the setup moved parameters and the chain, so neither those nor the refused
    // loads count as a revision.
    EXPECT_EQ (processor.stateRevision.load(), 0);
    // The setup's reversed chain starts with "preamp", so this shows that the order was not reset.
    EXPECT_EQ (processor.getChainNames()[0], "preamp");
}

struct PresetInfoCase
{
    const char* kind;
    const char* name;
    // The program expected after the call, which starts from 7 in each case.
    int program;
};

TEST (FactoryPresets, PresetInfoSelectsAProgramOnlyForAFactoryName)
{
    const PresetInfoCase cases[] = {
        { "Factory", "Open Stage", 3 },
        { "User", "Velvet Glue", 7 },        // a user preset keeps the program
        { "Factory", "open stage", 7 },      // names match exactly
        { "Factory", "Not A Preset", 7 },
        { "factory", "Velvet Glue", 7 },
    };

    for (const auto& c : cases)
    {
        Processor processor;
        processor.presetInfo.program.store (7);
        EXPECT_TRUE (processor.setPresetInfo (c.kind, c.name)) << c.kind << " / " << c.name;
        // The same reference a second time reports no change, so the return value tells whether
        // the stored kind or name differed.
        EXPECT_FALSE (processor.setPresetInfo (c.kind, c.name));
        EXPECT_EQ (processor.getCurrentProgram(), c.program) << c.kind << " / " << c.name;

        // Taken only after the calls into the processor, since a SpinLock is not re-entrant and a
        // call that needed it would hang.
        const juce::SpinLock::ScopedLockType lock (processor.presetInfo.lock);
        EXPECT_EQ (processor.presetInfo.kind, c.kind);
        EXPECT_EQ (processor.presetInfo.name, c.name);
        EXPECT_EQ (processor.presetInfo.view, "main");
    }

    // The program follows a factory name even when the reference itself is unchanged.
    Processor processor;
    processor.presetInfo.program.store (7);
    EXPECT_FALSE (processor.setPresetInfo ("Factory", "Warm Start"));
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // Only the kind differs from the stored reference here, and that alone counts as a change.
    EXPECT_TRUE (processor.setPresetInfo ("User", "Warm Start"));
}

TEST (FactoryPresets, ChangingProgramLoadsThePresetAndTellsTheHostOnce)
{
    Processor processor;
    torvel::testing::moveEverythingOffDefault (processor);
    // Read after the move off the defaults and compared after the load, which must leave this
    // parameter alone.
    const float quality = unitsOf (*processor.apvts.getParameter ("quality"));
    HostRecorder host (processor);

    processor.setCurrentProgram (4);

    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_EQ (processor.stateRevision.load(), 1);
    EXPECT_EQ (unitsOf (*processor.apvts.getParameter ("voice")), 2.0f);
    EXPECT_EQ (unitsOf (*processor.apvts.getParameter ("quality")), quality);
    EXPECT_EQ (processor.getChainNames(), torvel::params::stageNames);
    {
        // The inner block releases the lock before setCurrentProgram is called again below.
        const juce::SpinLock::ScopedLockType lock (processor.presetInfo.lock);
        EXPECT_EQ (processor.presetInfo.kind, "Factory");
        EXPECT_EQ (processor.presetInfo.name, "Velvet Glue");
    }

    ASSERT_EQ (host.notices.size(), 1u);
    EXPECT_TRUE (host.notices[0].programChanged);
    EXPECT_TRUE (host.notices[0].nonParameterStateChanged);
    EXPECT_FALSE (host.notices[0].latencyChanged);
    EXPECT_FALSE (host.notices[0].parameterInfoChanged);

    // The same program again still announces itself, though no parameter moves.
    host.changed.clear();
    processor.setCurrentProgram (4);
    EXPECT_TRUE (host.changed.empty());
    // The notices were not cleared, so 2 is the first call's one plus one more for the repeat.
    EXPECT_EQ (host.notices.size(), 2u);
    EXPECT_EQ (processor.stateRevision.load(), 2);
}
} // namespace
