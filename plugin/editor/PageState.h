#pragma once

#include "Processor.h"

#include <functional>

/** The JSON objects the editor shares with the page: the page state object,
    the AD/DA value object and the factory entries. Keys go on the wire in the
    order they are added here. */
namespace torvel
{
/** "1×" to "8×" with the multiplication sign: the page's names of the quality
    choices (the parameter's own texts use the letter x). */
extern const juce::StringArray qualityNames;

/** The ten knobs of the main screen, in the order of the page state's v. */
extern const juce::StringArray continuousParamIds;

/** A parameter's value in its own units, by id. */
using ValueGetter = std::function<float (const juce::String& id)>;

/** x to the given number of decimals, halves away from zero. */
double roundToDecimals (float x, int decimals);

/** The page state object of the values the getter gives, with the given chain
    and preset reference. */
juce::var makePageState (const ValueGetter& valueOf, const juce::StringArray& chain,
                         const juce::String& presetKind, const juce::String& presetName);

/** The parameters' present raw values. */
ValueGetter currentValueGetter (const Processor& processor);

/** A factory preset's values; 0 for an id the processor does not know. */
ValueGetter factoryValueGetter (const Processor& processor, int presetIndex);

/** The page state object of the processor's present state. */
juce::var uiState (Processor& processor);

/** The 25 factory entries (name, group, note, state), program 0 first. */
juce::var factoryList (const Processor& processor);

/** Every "adda" and "slam_" parameter in parameter order, in its own units
    to two decimals (switches 0 or 1, choices as their index). */
juce::var addaState (Processor& processor);

/** The processor's view ("main" or "adda"), copied under its lock. */
juce::String currentView (Processor& processor);

/** The single-line JSON text the editor compares and stores. */
juce::String singleLineJson (const juce::var& value);
} // namespace torvel
