/*
 * Bounds a double to a parameter's range; NaN must be refused first, since std::clamp would pass
 * it through.
 */
#include "PageNumber.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
std::optional<float> parameterValueFromPage (double value, const juce::NormalisableRange<float>& range)
{
    if (! std::isfinite (value))
        return std::nullopt;

    return (float) std::clamp (value, (double) range.start, (double) range.end);
}
} // namespace torvel
