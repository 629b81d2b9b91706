/*
 * Draws the knob and the toggle button into transparent images and checks single pixels, then
 * checks slider layout and tooltip placement as plain rectangles. The knob tests share a fixture
 * whose slider is never laid out: it only carries colours and the enabled state into the drawing
 * call. Expected positions follow from the control's size, so a changed proportion moves an edge
 * past a sample. Tests that attach the look-and-feel to a component detach it before either is
 * destroyed.
 */
#include "Palette.h"
#include "VEKLookAndFeel.h"

#include <gtest/gtest.h>

namespace vek::ui
{
namespace
{

constexpr float pi = juce::MathConstants<float>::pi;

class Knob : public ::testing::Test
{
protected:
    Knob()
    {
        slider.setLookAndFeel (&lookAndFeel);
    }

    ~Knob() override
    {
        slider.setLookAndFeel (nullptr);
    }

    /** The knob drawn into a transparent picture of the given size. */
    juce::Image draw (int width, int height, float position, float start = 0.0f, float end = 1.5f * pi)
    {
        // Cleared to transparent, so alpha 0 in a sample means that nothing was drawn there.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, 0, 0, width, height, position, start, end, slider);
        return image;
    }

    static int alpha (const juce::Image& image, int x, int y)   { return image.getPixelAt (x, y).getAlpha(); }

    // Declared before the slider, so it is built first and destroyed last, and outlives the
    // component that points to it.
    VEKLookAndFeel lookAndFeel;
    juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
};

TEST_F (Knob, TheSkirtRadiusIs037OfTheShorterSide)
{
    // 100 x 60: R = 22.2 around (50, 30); the skirt's left and top edges
    // (the shadows fall right and down).
    const auto small = draw (100, 60, 0.5f);
    // The left edge is at 50 - 22.2 = 27.8 and the top at 30 - 22.2 = 7.8, so each pair of samples
    // lies just outside and just inside.
    EXPECT_EQ (alpha (small, 26, 30), 0);
    EXPECT_EQ (alpha (small, 29, 30), 255);
    EXPECT_EQ (alpha (small, 50, 6), 0);
    EXPECT_EQ (alpha (small, 50, 9), 255);

    // 1000 x 600: R = 222 puts the skirt's edge at x = 278 and y = 78, with
    // its 4.44 wide outline (black at 0.7) centred on it.
    const auto large = draw (1000, 600, 0.5f);
    EXPECT_EQ (alpha (large, 274, 300), 0);
    // The outline covers x from 275.78 to 280.22. Column 276 has outline but no skirt under it, so
    // its alpha is 0.7 x 255 = 178.5, cut to 178; column 279 has the opaque skirt beneath.
    EXPECT_EQ (alpha (large, 276, 300), 178);
    EXPECT_EQ (alpha (large, 279, 300), 255);
    EXPECT_EQ (alpha (large, 500, 74), 0);
    EXPECT_EQ (alpha (large, 500, 76), 178);
    EXPECT_EQ (alpha (large, 500, 79), 255);
}

TEST_F (Knob, ThePointerShowsThePositionBetweenStartAndEnd)
{
    // Start at twelve o'clock, end at three: the pointer is near white.
    const auto pointerAt = [] (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y).getPerceivedBrightness() > 0.9f;
    };

    // r = 0.74 R = 32.856 in 200 x 200 around (100, 100); the pointer runs
    // from 0.3 r to 0.92 r.
    const auto atStart = draw (200, 200, 0.0f, 0.0f, 0.5f * pi);
    const auto atEnd = draw (200, 200, 1.0f, 0.0f, 0.5f * pi);
    // Both samples lie 20 pixels from the centre, one above and one to the right, so a pointer
    // stuck at either end fails one of the pictures.
    EXPECT_TRUE (pointerAt (atStart, 100, 80));
    EXPECT_FALSE (pointerAt (atStart, 120, 100));
    EXPECT_TRUE (pointerAt (atEnd, 120, 100));
    EXPECT_FALSE (pointerAt (atEnd, 100, 80));
}

TEST_F (Knob, TheFillColourChangesOnlyTheCapAndDisabledIsDarkened)
{
    const auto blue = draw (200, 200, 0.3f);
    // The fixture is built anew for each test, so this colour does not reach the others.
    slider.setColour (juce::Slider::rotarySliderFillColourId, palette::anodizedRed);
    const auto red = draw (200, 200, 0.3f);

    // The skirt sample is 66 pixels out, inside the radius of 0.37 x 200 = 74. Position 0.3 of 1.5
    // pi turns the pointer 81 degrees, almost to three o'clock, so the cap sample at the lower
    // left stays clear of it.
    const juce::Point<int> skirt (100 - 66, 100), cap (100 - 20, 100 + 12);
    EXPECT_EQ (blue.getPixelAt (skirt.x, skirt.y), red.getPixelAt (skirt.x, skirt.y));
    EXPECT_NE (blue.getPixelAt (cap.x, cap.y), red.getPixelAt (cap.x, cap.y));
    EXPECT_GT (blue.getPixelAt (cap.x, cap.y).getBlue(), blue.getPixelAt (cap.x, cap.y).getRed());

    slider.setEnabled (false);
    const auto disabled = draw (200, 200, 0.3f);

    for (auto at : { skirt, cap })
    {
        // The disabled knob still has the red fill, so it is compared with the red picture, not
        // the blue one.
        const auto lit = red.getPixelAt (at.x, at.y), dark = disabled.getPixelAt (at.x, at.y);
        EXPECT_NEAR (dark.getGreen(), 0.6f * lit.getGreen(), 1.5f);
        EXPECT_NEAR (dark.getRed(), 0.6f * lit.getRed(), 1.5f);
    }
}

TEST (LookAndFeel, SwitchLedLightsWhenOn)
{
    VEKLookAndFeel lookAndFeel;
    juce::ToggleButton button ("ON");
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (120, 40);

    const auto led = [&] (bool on)
    {
        button.setToggleState (on, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 120, 40, true);
        juce::Graphics g (image);
        lookAndFeel.drawToggleButton (g, button, false, false);
        // Lever: (2 + 2.16, 2 + 2.16) to 33.68 high; the LED's centre 0.55 of that right.
        return image.getPixelAt (4 + (int) (0.55f * 31.68f), 20);
    };

    // Off, the LED is the tick colour darkened by 2.6: red 0xff / 3.6.
    EXPECT_GT (led (true).getRed(), 200);
    // Darkening by an amount divides each channel by one plus that amount, which gives about 70.8
    // here; the tolerance covers rounding.
    EXPECT_NEAR (led (false).getRed(), 255 / 3.6, 2.0);
    button.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, OnlyATextBoxBelowTheKnobGetsAnArea)
{
    VEKLookAndFeel lookAndFeel;
    juce::Slider slider (juce::Slider::Rotary, juce::Slider::TextBoxBelow);
    slider.setLookAndFeel (&lookAndFeel);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 81, 20);
    slider.setSize (100, 120);

    auto layout = lookAndFeel.getSliderLayout (slider);
    // The box takes 20 of the 120 pixels of height and leaves 100 for the knob. It is centred:
    // (100 - 81) / 2 = 9.5, cut to 9.
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 0, 100, 100));
    EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> (9, 100, 81, 20));

    slider.setTextBoxStyle (juce::Slider::TextBoxAbove, false, 81, 20);
    layout = lookAndFeel.getSliderLayout (slider);
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 0, 100, 120));
    EXPECT_TRUE (layout.textBoxBounds.isEmpty());
    slider.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, ATooltipNearTheBottomRightGoesAboveAndLeftAndStaysInside)
{
    VEKLookAndFeel lookAndFeel;
    const juce::Rectangle<int> screen (0, 0, 1280, 800);

    // The pointer is 10 pixels from both edges, so a tip to its right and below would leave the
    // screen and has to change sides on both axes.
    const auto nearCorner = lookAndFeel.getTooltipBounds ("Input gain", { 1270, 790 }, screen);
    EXPECT_LT (nearCorner.getRight(), 1270);
    EXPECT_LT (nearCorner.getBottom(), 790);
    EXPECT_TRUE (screen.contains (nearCorner));

    const auto nearOrigin = lookAndFeel.getTooltipBounds ("Input gain", { 10, 10 }, screen);
    // With room to spare the tip starts 24 pixels right of the pointer and 6 below it: 10 + 24 and
    // 10 + 6.
    EXPECT_EQ (nearOrigin.getTopLeft(), juce::Point<int> (34, 16));
    EXPECT_EQ (nearOrigin.getWidth(), nearCorner.getWidth());
}

} // namespace
} // namespace vek::ui
