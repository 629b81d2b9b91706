// Writes the processor's and the editor's tables as one JSON file, for the
// page's test that compares the page's own copies with them: the parameters
// (ids, names, units, ranges, steps, choice lists), the stage names, the page
// state object of a fresh processor (every parameter at its default), the
// factory list as the editor sends it, the AD/DA object and the page state
// keys each parameter the presets leave alone shows up under.
#include "FactoryPresets.h"
#include "JsonText.h"
#include "PageState.h"
#include "Processor.h"
#include "../../support/WriteToolOutput.h"

namespace
{
juce::var array (const juce::StringArray& items)
{
    juce::Array<juce::var> list;
    for (const auto& item : items)
        list.add (item);
    return list;
}

juce::var parameterTable (torvel::Processor& processor)
{
    juce::Array<juce::var> list;
    for (auto* each : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        if (parameter == nullptr)
            continue;

        const auto& range = parameter->getNormalisableRange();
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("id", parameter->paramID);
        entry->setProperty ("name", parameter->getName (100));
        entry->setProperty ("unit", parameter->getLabel());
        entry->setProperty ("min", range.start);
        entry->setProperty ("max", range.end);
        entry->setProperty ("step", range.interval);
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
            entry->setProperty ("choices", array (choice->choices));
        list.add (entry);
    }
    return list;
}

/** For each parameter no preset load changes, the page state keys that move
    when it moves away from its default. */
juce::var pageKeysOfExcludedIds (torvel::Processor& processor)
{
    const auto before = torvel::uiState (processor);
    auto* result = new juce::DynamicObject();

    for (const auto* id : torvel::presetExcludedIds)
    {
        auto* parameter = processor.apvts.getParameter (id);
        const float original = parameter->getValue();
        parameter->setValueNotifyingHost (original < 0.5f ? 1.0f : 0.0f);
        const auto after = torvel::uiState (processor);
        parameter->setValueNotifyingHost (original);

        juce::StringArray moved;
        for (const auto& property : after.getDynamicObject()->getProperties())
            if (torvel::web::toJson (property.value) != torvel::web::toJson (before[property.name]))
                moved.add (property.name.toString());
        result->setProperty (id, array (moved));
    }
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    return torvel::testing::writeToolOutput (argc, argv, "torvel_native_tables", []
    {
        torvel::Processor processor;
        juce::StringArray excluded;
        for (const auto* id : torvel::presetExcludedIds)
            excluded.add (id);

        auto* tables = new juce::DynamicObject();
        const juce::var root (tables);
        tables->setProperty ("parameters", parameterTable (processor));
        tables->setProperty ("stageNames", array (torvel::params::stageNames));
        tables->setProperty ("qualityNames", array (torvel::qualityNames));
        tables->setProperty ("continuousIds", array (torvel::continuousParamIds));
        tables->setProperty ("pageState", torvel::uiState (processor));
        tables->setProperty ("factory", torvel::factoryList (processor));
        tables->setProperty ("adda", torvel::addaState (processor));
        tables->setProperty ("presetExcludedIds", array (excluded));
        tables->setProperty ("pageKeysOfExcludedIds", pageKeysOfExcludedIds (processor));

        const auto text = torvel::web::toJson (root);
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    });
}
