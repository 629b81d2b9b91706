#pragma once

#include <JuceHeader.h>

/** The plug-in's 57 automatable parameters, their choice lists and value texts. */
namespace torvel::params
{
// Program-wide choice lists, shared by the processor and the editor.
extern const juce::StringArray voiceChoices;
extern const juce::StringArray circuitVariantChoices;
extern const juce::StringArray routeChoices;
extern const juce::StringArray foundationRouteChoices;
extern const juce::StringArray bandChoices;
extern const juce::StringArray oversamplingChoices;
extern const juce::StringArray addaModeChoices;
extern const juce::StringArray saturationChoices;
extern const juce::StringArray limiterModeChoices;
extern const juce::StringArray bitDepthChoices;
extern const juce::StringArray ditherChoices;
extern const juce::StringArray elopModeChoices;
extern const juce::StringArray sideChainChoices;
extern const juce::StringArray fetModeChoices;
extern const juce::StringArray fetAttackChoices;
extern const juce::StringArray fetReleaseChoices;
extern const juce::StringArray linkChoices;

/** The seven colour stages; a stage's id is its index here. */
extern const juce::StringArray stageNames;

using ValueToText = std::function<juce::String (float value, int maximumLength)>;

juce::String decibelsToText (float value, int maximumLength);
juce::String percentToText (float value, int maximumLength);
juce::String twoDecimalsToText (float value, int maximumLength);
juce::String hertzToText (float value, int maximumLength);

/** Appends one linear float parameter with version hint 1. */
void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                        const juce::String& id,
                        const juce::String& name,
                        ValueToText valueToText,
                        const juce::String& label,
                        float minimum,
                        float maximum,
                        float step,
                        float defaultValue);

/** All 57 parameters, in the index order hosts see. */
juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

/** The parameters in the order the processor caches their raw values: the
    layout order, except that linear_phase follows quality. */
enum class Raw
{
    input, voice, circuitEmber, circuitAlloy, circuitPrism, heat, body, foundation, silk, halo, bond, spread,
    routeBody, routeFoundation, routeSilk, routeHalo, band, gainmatch, shelf, blend, trim,
    onBody, onBond, onFoundation, onSpread, onHalo, onSilk, onPreamp,
    quality, linearPhase, latencyLock, smooth, bypass,
    adda, addaInput, addaCapture, addaDrive, addaMode, addaSat, addaWidthOn, addaWidth, addaMonoOn, addaMonoHz,
    addaCeiling, addaLimit, addaBits, addaDither,
    slamOn, slamElopThr, slamElopMode, slamSc, slamOutput, slamFetThr, slamFetMode, slamAttack, slamRelease, slamLink,
    count
};

constexpr int numParameters = static_cast<int> (Raw::count);

/** Parameter ids indexed by Raw. */
extern const std::array<const char*, numParameters> rawParameterIds;
} // namespace torvel::params
