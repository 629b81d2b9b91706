/*
 * Builds the juce::var objects that describe parameter values to the page. makePageState gets its
 * values through a ValueGetter, so one body of code serves both the processor's present values,
 * through uiState, and a factory preset's, through factoryList. The helpers turn a raw float into
 * the name of a choice, a switch or a rounded number. Texts shared through presetInfo are copied
 * under its spin lock, and building starts only after the lock is released.
 */
#include "PageState.h"

#include "FactoryPresets.h"
#include "JsonText.h"

#include <cmath>

namespace torvel
{
const juce::StringArray qualityNames = []
{
    const juce::String times (juce::CharPointer_UTF8 ("\xc3\x97")); // U+00D7
    return juce::StringArray { "1" + times, "2" + times, "4" + times, "8" + times };
}();

const juce::StringArray continuousParamIds { "input", "heat", "body", "foundation", "silk",
                                             "halo", "bond", "spread", "blend", "trim" };

namespace
{
    juce::String choiceName (float x, const juce::StringArray& names)
    {
        // A value that is not finite counts as index 0. The limit is applied while the index is
        // still a double, so the cast to int cannot overflow: with three names, 2.6 rounds to 3
        // and is limited to 2, the last one.
        const double index = std::isfinite (x) ? std::round ((double) x) : 0.0;
        return names[(int) juce::jlimit (0.0, (double) names.size() - 1.0, index)];
    }

    juce::var namedChoices (const ValueGetter& valueOf, const juce::StringArray& keys,
                            const juce::StringArray& ids, const std::function<const juce::StringArray& (int)>& namesFor)
    {
        auto* object = new juce::DynamicObject();

        // keys and ids run in parallel: the name under keys[i] comes from the value of ids[i],
        // looked up in the list that namesFor gives for i.
        for (int i = 0; i < keys.size(); ++i)
            object->setProperty (keys[i], choiceName (valueOf (ids[i]), namesFor (i)));

        return object;
    }

    juce::var stringArray (const juce::StringArray& names)
    {
        juce::Array<juce::var> array;

        for (const auto& name : names)
            array.add (name);

        return array;
    }

    bool isOn (float x) { return x > 0.5f; }

    juce::var presetReference (const juce::String& kind, const juce::String& name)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("kind", kind);
        object->setProperty ("name", name);
        return object;
    }
}

double roundToDecimals (float x, int decimals)
{
    // The work is done in double so that a float's tail goes away: 0.1f widens to about
    // 0.1000000015, and with one decimal that becomes 1.0 / 10 = 0.1.
    const double scale = std::pow (10.0, decimals);
    return std::round ((double) x * scale) / scale;
}

juce::var makePageState (const ValueGetter& valueOf, const juce::StringArray& chain,
                         const juce::String& presetKind, const juce::String& presetName)
{
    using namespace params;
    auto* state = new juce::DynamicObject();
    // The var takes a reference to the object at once and so owns it while it is filled through
    // the raw pointer.
    juce::var result (state);

    auto* v = new juce::DynamicObject();
    for (const auto& id : continuousParamIds)
        v->setProperty (id, roundToDecimals (valueOf (id), 1));

    state->setProperty ("v", v);
    state->setProperty ("voice", choiceName (valueOf ("voice"), voiceChoices));
    state->setProperty ("circuits", namedChoices (valueOf, voiceChoices, { "circuit_ember", "circuit_alloy", "circuit_prism" },
                                                  [] (int) -> const juce::StringArray& { return circuitVariantChoices; }));
    // Index 1 is "foundation", the one route with a list of its own; changing the order of the
    // keys means changing this test too.
    state->setProperty ("routes", namedChoices (valueOf, { "body", "foundation", "silk", "halo" },
                                                { "route_body", "route_foundation", "route_silk", "route_halo" },
                                                [] (int i) -> const juce::StringArray& { return i == 1 ? foundationRouteChoices : routeChoices; }));
    state->setProperty ("band", choiceName (valueOf ("band"), bandChoices));
    state->setProperty ("gainmatch", isOn (valueOf ("gainmatch")));
    state->setProperty ("bypass", isOn (valueOf ("bypass")));
    state->setProperty ("shelf", isOn (valueOf ("shelf")));
    state->setProperty ("chain", stringArray (chain));

    // Stages are listed in the order of stageNames, whatever the chain's order. A getter that
    // answers 0 for an unknown id puts that stage in the list.
    juce::StringArray off;
    for (const auto& stage : stageNames)
        if (valueOf ("on_" + stage) < 0.5f)
            off.add (stage);

    state->setProperty ("off", stringArray (off));
    state->setProperty ("quality", choiceName (valueOf ("quality"), qualityNames));
    state->setProperty ("linear", isOn (valueOf ("linear_phase")));
    state->setProperty ("latency", isOn (valueOf ("latency_lock")));
    state->setProperty ("smooth", isOn (valueOf ("smooth")));
    state->setProperty ("preset", presetReference (presetKind, presetName));
    return result;
}

ValueGetter currentValueGetter (const Processor& processor)
{
    // The processor is captured by reference, so the getter must not outlive it. Each call reads
    // the value afresh, so two calls may see different moments.
    return [&processor] (const juce::String& id)
    {
        const auto* raw = processor.apvts.getRawParameterValue (id);
        return raw != nullptr ? raw->load() : 0.0f;
    };
}

ValueGetter factoryValueGetter (const Processor& processor, int presetIndex)
{
    return [&processor, presetIndex] (const juce::String& id)
    {
        // The parameter is looked up only to name it to factoryPresetValue; its present value
        // plays no part.
        const auto* parameter = processor.apvts.getParameter (id);
        return parameter != nullptr ? processor.factoryPresetValue (presetIndex, *parameter) : 0.0f;
    };
}

juce::var uiState (Processor& processor)
{
    // Name and kind are copied under one lock so that they belong together, and the braces end the
    // lock before the slower work of building the state.
    juce::String name, kind;
    {
        const juce::SpinLock::ScopedLockType lock (processor.presetInfo.lock);
        name = processor.presetInfo.name;
        kind = processor.presetInfo.kind;
    }

    return makePageState (currentValueGetter (processor), processor.getChainNames(), kind, name);
}

juce::var factoryList (const Processor& processor)
{
    juce::Array<juce::var> list;

    for (int i = 0; i < numFactoryPresets; ++i)
    {
        const auto& preset = factoryPresets[(size_t) i];
        auto* entry = new juce::DynamicObject();
        // The preset texts are wrapped as UTF-8 because juce::String takes a plain char pointer as
        // ASCII.
        entry->setProperty ("name", juce::String (juce::CharPointer_UTF8 (preset.name)));
        entry->setProperty ("group", juce::String (juce::CharPointer_UTF8 (preset.group)));
        entry->setProperty ("note", juce::String (juce::CharPointer_UTF8 (preset.note)));
        // A factory entry's chain is stageNames in its own order, not the chain the processor has
        // at present.
        entry->setProperty ("state", makePageState (factoryValueGetter (processor, i), params::stageNames,
                                                    "Factory", juce::String (juce::CharPointer_UTF8 (preset.name))));
        list.add (entry);
    }

    return list;
}

juce::var addaState (Processor& processor)
{
    auto* object = new juce::DynamicObject();

    for (auto* each : processor.getParameters())
    {
        // A parameter of another type gives null here and is skipped before its paramID is read.
        const auto* parameter = dynamic_cast<const juce::RangedAudioParameter*> (each);

        if (parameter == nullptr || ! (parameter->paramID.startsWith ("adda") || parameter->paramID.startsWith ("slam_")))
            continue;

        // getValue gives the normalised 0 to 1 value, which must be converted first: on a linear
        // range of 0 to 10, 0.25 is sent as 2.5.
        object->setProperty (parameter->paramID,
                             roundToDecimals (parameter->convertFrom0to1 (parameter->getValue()), 2));
    }

    return object;
}

juce::String currentView (Processor& processor)
{
    // The returned string is made before the lock's destructor runs, so the copy itself is
    // covered.
    const juce::SpinLock::ScopedLockType lock (processor.presetInfo.lock);
    return processor.presetInfo.view;
}

juce::String singleLineJson (const juce::var& value)
{
    return web::toJson (value);
}
} // namespace torvel
