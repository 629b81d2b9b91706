#include "Backdrop.h"
#include "Hardware.h"
#include "Ink.h"

#include <gtest/gtest.h>

namespace vek::app
{
namespace
{

TEST (Backdrop, MetalUnderAVignetteThatDarkensTowardsTheCorners)
{
    Backdrop backdrop;
    juce::Image image (juce::Image::RGB, 100, 60, true);
    {
        juce::Graphics g (image);
        backdrop.paint (g, image.getBounds(), 1.0f);
    }

    // The vignette is clear at the centre (within the gradient table's step).
    const auto metal = vek::ui::renderBrushedMetal (100, 60, ink::metal, 7);
    const auto centre = image.getPixelAt (50, 30), bareCentre = metal.getPixelAt (50, 30);
    EXPECT_NEAR (centre.getRed(), bareCentre.getRed(), 1);
    EXPECT_NEAR (centre.getBlue(), bareCentre.getBlue(), 1);

    // At the top-left corner the vignette is black at 0.55.
    const auto corner = image.getPixelAt (0, 0), bare = metal.getPixelAt (0, 0);
    EXPECT_NEAR (corner.getRed(), 0.45f * bare.getRed(), 1.5f);
    EXPECT_NEAR (corner.getGreen(), 0.45f * bare.getGreen(), 1.5f);
}

} // namespace
} // namespace vek::app
