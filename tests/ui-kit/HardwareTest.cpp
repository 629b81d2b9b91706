/*
 * Checks the brushed-metal picture and the screw drawing by reading pixels back from rendered
 * images. The metal tests render with fixed arguments, then change one at a time to show that it
 * matters. The screw test redraws for every sample, so samples share no state.
 */
#include "Hardware.h"

#include "../support/SamePixels.h"

#include <gtest/gtest.h>

namespace vek::ui
{
namespace
{

using torvel::testing::samePixels;

// The average levels out single pixels and leaves the row's overall tone. The image needs at least
// one column, since the sum is divided by the width.
float rowBrightness (const juce::Image& image, int y)
{
    float sum = 0.0f;

    for (int x = 0; x < image.getWidth(); ++x)
        sum += image.getPixelAt (x, y).getPerceivedBrightness();

    return sum / (float) image.getWidth();
}

TEST (BrushedMetal, TheSameArgumentsGiveTheSamePixels)
{
    const juce::Colour base (0xff1d1b18);
    const auto picture = renderBrushedMetal (160, 90, base, 7);

    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (160, 90));
    EXPECT_TRUE (samePixels (picture, renderBrushedMetal (160, 90, base, 7)));
    EXPECT_FALSE (samePixels (picture, renderBrushedMetal (160, 90, base, 8)));
    EXPECT_FALSE (samePixels (picture, renderBrushedMetal (160, 90, base.brighter (0.5f), 7)));

    // Lit from above: the gradient runs from brightened to darkened base.
    EXPECT_GT (rowBrightness (picture, 0), rowBrightness (picture, 89) + 0.02f);
}

TEST (BrushedMetal, AnEmptySizeGivesOnePixel)
{
    // Each side is raised to 1 on its own: -5 x 3 becomes 1 x 3 and 4 x -1 becomes 4 x 1.
    for (auto [width, height] : { std::pair { 0, 0 }, { -5, 3 }, { 4, -1 } })
    {
        const auto picture = renderBrushedMetal (width, height, juce::Colours::grey, 1);
        EXPECT_EQ (picture.getWidth(), std::max (1, width));
        EXPECT_EQ (picture.getHeight(), std::max (1, height));
    }
}

TEST (Screw, TheSlotsTurnWithTheAngle)
{
    // Slot pixels are darker than the head between the slots.
    const auto darkness = [] (float angle, float dx, float dy)
    {
        juce::Image image (juce::Image::ARGB, 60, 60, true);
        juce::Graphics g (image);
        drawScrew (g, { 30.0f, 30.0f }, 20.0f, angle);
        return 1.0f - image.getPixelAt (30 + (int) dx, 30 + (int) dy).getPerceivedBrightness();
    };

    // An eighth of a full turn, 45 degrees: the slots leave the axes for the diagonals, so the
    // dark and light samples swap.
    const auto quarter = juce::MathConstants<float>::pi / 4.0f;
    EXPECT_GT (darkness (0.0f, 8.0f, 0.0f), darkness (0.0f, 6.0f, -6.0f) + 0.2f);
    EXPECT_GT (darkness (0.0f, 0.0f, 8.0f), darkness (0.0f, 6.0f, -6.0f) + 0.2f);
    EXPECT_GT (darkness (quarter, 6.0f, -6.0f), darkness (quarter, 8.0f, 0.0f) + 0.2f);
}

} // namespace
} // namespace vek::ui
