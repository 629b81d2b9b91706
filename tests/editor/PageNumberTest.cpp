/*
 * Checks how a number sent by the page becomes a parameter value: finite input is clamped to the
 * range, the rest gives nullopt.
 */
#include "PageNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using torvel::parameterValueFromPage;

TEST (PageNumber, ClampsInDoubleBeforeNarrowingAndRefusesWhatIsNotFinite)
{
    const juce::NormalisableRange<float> range (-24.0f, 24.0f, 0.1f);
    const double huge = std::numeric_limits<double>::max();

    struct Case { double value; std::optional<float> expected; };
    // 3.25 lies off the 0.1 step and is not snapped; 1.0e39 is beyond float's maximum of about
    // 3.4e38.
    const Case cases[] = {
        { 3.25, 3.25f }, { -24.0, -24.0f }, { 30.0, 24.0f },
        { 1.0e39, 24.0f }, { -1.0e39, -24.0f }, { huge, 24.0f }, { -huge, -24.0f },
        { 1.0e-320, 1.0e-320f }, { HUGE_VAL, std::nullopt }, { -HUGE_VAL, std::nullopt }, { std::nan (""), std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parameterValueFromPage (c.value, range), c.expected) << c.value;
}
