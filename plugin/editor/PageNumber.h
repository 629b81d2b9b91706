#pragma once

#include <JuceHeader.h>

#include <optional>

namespace torvel
{
/** A number from the page as a value in a parameter's own units: clamped to
    the parameter's range while still a double, so that no number beyond what
    a float holds is ever narrowed; nothing when it is not finite. */
std::optional<float> parameterValueFromPage (double value, const juce::NormalisableRange<float>& range);
} // namespace torvel
