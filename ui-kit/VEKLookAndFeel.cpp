/*
 * Gives JUCE's rotary sliders, labels, text editors, toggle buttons and tooltips the look of
 * hardware, painting each from back to front. The constructor sets default colours; the drawing
 * methods look some of them up through findColour, so a single component can override those, and
 * take the rest straight from the palette. For a slider, getSliderLayout divides the space,
 * drawRotarySlider paints the knob, and createSliderTextBox supplies the label that drawLabel
 * paints. getTooltipBounds and drawTooltip depend on each other: the first sizes the window for
 * the font, line limit and margins that the second draws with.
 */
#include "VEKLookAndFeel.h"

#include "Font.h"
#include "Hardware.h"
#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace vek::ui
{

namespace
{
    using juce::Colour;
    const Colour white = juce::Colours::white;
    const Colour black = juce::Colours::black;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    /** The point at angle (radians, clockwise from twelve o'clock) and distance
        from the centre.
    */
    juce::Point<float> polar (juce::Point<float> centre, float angle, float distance)
    {
        // y grows downwards, hence the minus. Angle 0 gives the point straight above the centre, a
        // quarter turn the point to its right.
        return { centre.x + distance * std::sin (angle), centre.y - distance * std::cos (angle) };
    }

    juce::Line<float> radial (juce::Point<float> centre, float angle, float from, float to)
    {
        return { polar (centre, angle, from), polar (centre, angle, to) };
    }

    juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
    {
        return juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
    }

    // Lays the text out only to measure it. Font, size and the limit of 4 lines must match
    // drawTooltip, or the window would not fit its text.
    juce::GlyphArrangement tooltipGlyphs (const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font (13.0f, false), text, 0.0f, 0.0f, 320.0f, 200.0f,
                              juce::Justification::topLeft, 4);
        return glyphs;
    }
}

VEKLookAndFeel::VEKLookAndFeel()
{
    // This colours the knob's cap; drawRotarySlider derives the cap's light and dark ends from it,
    // so one colour set on a slider changes the whole cap.
    setColour (juce::Slider::rotarySliderFillColourId, palette::anodizedBlue);
    setColour (juce::Slider::textBoxTextColourId, palette::lcdText);
    setColour (juce::Slider::textBoxBackgroundColourId, palette::recess);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, palette::lcdText);
    setColour (juce::Label::textWhenEditingColourId, palette::lcdText);
    setColour (juce::TextEditor::textColourId, palette::lcdText);
    setColour (juce::TextEditor::highlightColourId, palette::lcdText.withAlpha (0.3f));
    setColour (juce::TextEditor::highlightedTextColourId, white);
    setColour (juce::CaretComponent::caretColourId, palette::lcdText);
    setColour (juce::ToggleButton::tickColourId, palette::ledRed);
    setColour (juce::TooltipWindow::backgroundColourId, Colour (0xf0101114));
    setColour (juce::TooltipWindow::textColourId, palette::engraveInk);
    setColour (juce::TooltipWindow::outlineColourId, palette::panelLight);
}

VEKLookAndFeel::~VEKLookAndFeel() = default;

//==============================================================================
void VEKLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The skirt takes 74 percent of the space so that the shadows and the focus ring fit round it.
    // In 100 x 120 its radius is 37 and the ring's is about 40.3, within the 50 available.
    const auto skirtRadius = (float) std::min (width, height) * 0.5f * 0.74f;
    const auto R = skirtRadius;
    const juce::Point<float> centre ((float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f);
    const auto box = circle (centre, R);
    const auto D = 2.0f * R;
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);

    // Drop shadows.
    g.setColour (black.withAlpha (0.35f));
    // The ellipse is larger than the skirt but shares its left edge, so the extra size shows to
    // the right and below.
    g.fillEllipse (box.getX(), box.getY() + 0.06f * R, D + 0.2f * R, D + 0.2f * R);
    g.setColour (black.withAlpha (0.45f));
    g.fillEllipse (box.getX() + 0.02f * R, box.getY() + 0.05f * R, D + 0.06f * R, D + 0.06f * R);

    // Chrome skirt.
    juce::ColourGradient chrome (palette::chromeHi, box.getTopLeft(), palette::chromeLo, box.getBottomRight(), false);
    // The stops alternate between light and dark, which puts bands like reflections across the
    // metal.
    chrome.addColour (0.35, Colour (0xffc9ccd3));
    chrome.addColour (0.5, Colour (0xff7b7f88));
    chrome.addColour (0.62, Colour (0xffdfe2e8));
    chrome.addColour (0.85, Colour (0xff3a3c42));
    g.setGradientFill (chrome);
    g.fillEllipse (box);

    const auto r = 0.74f * R;
    // sliderPos runs from 0 to 1. With a start of 1.2 pi and an end of 2.8 pi, 0.5 gives 2 pi,
    // which points straight up.
    const auto theta = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    // Knurl: turns with the knob, lighter where it faces the upper left.
    for (int i = 0; i < 60; ++i)
    {
        // Sixty lines, 6 degrees apart, counted from the pointer's angle so that they move with
        // it.
        const auto angle = theta + (float) i * twoPi / 60.0f;
        // The bracket times 0.7071 is the cosine of the angle from the upper left. There light is
        // 1 and the line's alpha 0.18; at the lower right light is 0 and the alpha 0.30.
        const auto light = 0.5f + 0.5f * 0.7071f * (std::cos (angle) - std::sin (angle));
        g.setColour (black.withAlpha (0.18f + 0.12f * (1.0f - light)));
        // Runs from just inside the skirt's edge to just outside the cap's dark rim, since 1.04 r
        // is about 0.77 R and the rim ends at 0.765 R.
        g.drawLine (radial (centre, angle, 0.985f * R, 1.04f * r), std::max (0.018f * R, 0.6f));
    }

    g.setColour (black.withAlpha (0.7f));
    g.drawEllipse (box, std::max (0.02f * R, 0.8f));

    // Anodised cap.
    g.setColour (black.withAlpha (0.6f));
    // Slightly larger than the cap drawn over it, so that a thin dark rim stays visible.
    g.fillEllipse (circle (centre, r + 0.025f * R));

    const auto cap = circle (centre, r);
    juce::ColourGradient anodised (fill.brighter (0.55f), cap.getTopLeft(), fill.darker (0.85f), cap.getBottomRight(), false);
    anodised.addColour (0.45, fill);
    g.setGradientFill (anodised);
    g.fillEllipse (cap);

    // Machined rings.
    g.setColour (white.withAlpha (0.035f));
    // For r = 50 the rings are 3 apart, starting at 6. Below r = 20 the minimum of 1.2 applies and
    // keeps them from merging into a flat tint.
    const auto ringStep = std::max (0.06f * r, 1.2f);

    for (auto rho = 0.12f * r; rho < r; rho += ringStep)
        g.drawEllipse (circle (centre, rho), 0.6f);

    // A round highlight centred up and left of the cap's middle, fading to nothing at a distance
    // of about r.
    g.setGradientFill (juce::ColourGradient (white.withAlpha (0.38f), cap.getX() + 0.55f * r, cap.getY() + 0.45f * r,
                                             white.withAlpha (0.0f), cap.getX() + 1.25f * r, cap.getY() + 1.15f * r, true));
    g.fillEllipse (cap);

    g.setColour (white.withAlpha (0.25f));
    g.drawEllipse (cap.getX() + 0.5f, cap.getY() + 0.5f, 2.0f * r - 1.0f, 2.0f * r - 1.0f, 0.8f);

    // Pointer with its shadow.
    const auto pointer = radial (centre, theta, 0.3f * r, 0.92f * r);
    const auto pointerWidth = std::max (0.085f * r, 1.5f);
    g.setColour (black.withAlpha (0.55f));
    g.drawLine (juce::Line<float> (pointer.getStart().translated (0.6f, 0.8f), pointer.getEnd().translated (0.6f, 0.8f)),
                pointerWidth);
    g.setColour (Colour (0xfffbf7ee));
    g.drawLine (pointer, pointerWidth);

    // The false leaves out child components, so the ring does not show while the slider's text box
    // is being edited.
    if (slider.hasKeyboardFocus (false))
    {
        g.setColour (palette::lcdText.withAlpha (0.8f));
        g.drawEllipse (circle (centre, R + 0.09f * R), std::max (0.03f * R, 1.0f));
    }

    // Comes last so that the veil dims the cap and pointer along with the skirt.
    if (! slider.isEnabled())
    {
        g.setColour (black.withAlpha (0.4f));
        g.fillEllipse (box);
    }
}

juce::Slider::SliderLayout VEKLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    auto bounds = slider.getLocalBounds();
    layout.sliderBounds = bounds;

    // This is the only position that reserves space for a text box; with the others its bounds
    // stay empty and the knob gets everything. An 80 x 100 slider with a 60 x 20 box leaves 80 x
    // 80 for the knob and puts the box at (10, 80).
    if (slider.getTextBoxPosition() == juce::Slider::TextBoxBelow)
    {
        const auto strip = bounds.removeFromBottom (std::min (bounds.getHeight(), slider.getTextBoxHeight()));
        layout.textBoxBounds = strip.withSizeKeepingCentre (std::min (strip.getWidth(), slider.getTextBoxWidth()),
                                                            slider.getTextBoxHeight());
        layout.sliderBounds = bounds;
    }

    return layout;
}

juce::Label* VEKLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base class creates the label and its colours; the calls below adjust only how the text
    // is set. The font follows the box's height: 12.4 for a box of 20.
    auto* box = LookAndFeel_V4::createSliderTextBox (slider);
    box->setJustificationType (juce::Justification::centred);
    box->setFont (font (0.62f * (float) slider.getTextBoxHeight(), true));
    box->setMinimumHorizontalScale (1.0f);
    return box;
}

//==============================================================================
void VEKLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The 1 pixel margin leaves room for the lip, which is drawn half a pixel below r and would
    // otherwise be clipped.
    const auto r = label.getLocalBounds().toFloat().reduced (1.0f);

    g.setColour (black);
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (palette::recess);
    g.fillRoundedRectangle (r.reduced (1.0f), 2.5f);

    // The window's lit lower lip.
    g.setColour (white.withAlpha (0.12f));
    g.drawLine (r.getX() + 3.0f, r.getBottom() + 0.5f, r.getRight() - 3.0f, r.getBottom() + 0.5f, 0.8f);

    // The open editor shows the text itself, so drawing it here too would double it.
    if (label.isBeingEdited())
        return;

    g.setFont (getLabelFont (label));
    g.setColour (palette::lcdText.withAlpha (0.18f));
    // A faint copy in a slightly larger rectangle. Centred text moves down by half a pixel in it,
    // which gives the sharp text on top a soft glow.
    g.drawText (label.getText(), juce::Rectangle<float> (r.getX() - 0.5f, r.getY(), r.getWidth() + 1.0f, r.getHeight() + 1.0f),
                label.getJustificationType(), false);
    g.setColour (label.findColour (juce::Label::textColourId));
    g.drawText (label.getText(), r, label.getJustificationType(), false);
}

void VEKLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (palette::recess);
    // Same colour and corner as the window floor in drawLabel, so the window looks the same while
    // its text is edited.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 2.5f);
}

void VEKLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                       bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto area = button.getLocalBounds().toFloat().reduced (2.0f);
    const auto h = area.getHeight();
    const auto corner = 0.18f * h;
    auto lever = area.reduced (0.06f * h);

    // Only the lever moves when pressed. The recess keeps its place, while the LED and the text
    // are positioned from the lever and move with it.
    if (shouldDrawButtonAsDown)
        lever = lever.translated (0.0f, 1.0f);

    drawRecess (g, area, corner);

    juce::ColourGradient metal (Colour (0xffd9dce2), 0.0f, lever.getY(), Colour (0xff5d6068), 0.0f, lever.getBottom(), false);
    metal.addColour (0.5, Colour (0xff9da1aa));
    g.setGradientFill (metal);
    g.fillRoundedRectangle (lever, 0.8f * corner);

    if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (white.withAlpha (0.08f));
        g.fillRoundedRectangle (lever, 0.8f * corner);
    }

    g.setColour (black.withAlpha (0.6f));
    g.drawRoundedRectangle (lever, 0.8f * corner, 1.0f);

    // The LED in its hole.
    const auto tick = button.findColour (juce::ToggleButton::tickColourId);
    // A lever 20 high has an LED 7.2 across, centred 11 from its left edge. The glow of a lit one
    // ends at about 18.6, just before the text area begins at 19.
    const auto d = 0.36f * lever.getHeight();
    const auto led = circle ({ lever.getX() + 0.55f * lever.getHeight(), lever.getY() + 0.5f * lever.getHeight() }, 0.5f * d);

    g.setColour (black.withAlpha (0.8f));
    g.fillEllipse (led.expanded (1.5f));

    if (button.getToggleState())
    {
        g.setColour (tick.withAlpha (0.35f));
        g.fillEllipse (led.expanded (0.55f * d));
        g.setGradientFill (juce::ColourGradient (tick.brighter (0.8f), led.getCentre(),
                                                 tick.darker (0.3f), led.getBottomRight(), true));
        g.fillEllipse (led);
    }
    else
    {
        // Unlit, the LED keeps a very dark shade of its own colour, so it stays recognisable.
        g.setColour (tick.darker (2.6f));
        g.fillEllipse (led);
    }

    // The text, engraved into the lever.
    const auto textX = lever.getX() + 0.95f * lever.getHeight();
    const auto textArea = juce::Rectangle<float> (textX, lever.getY(), lever.getRight() - textX, lever.getHeight());
    g.setFont (font (0.4f * lever.getHeight(), true));
    // The light copy, slightly lower, must come before the dark text so that just its lower edge
    // shows.
    g.setColour (white.withAlpha (0.45f));
    g.drawText (button.getButtonText(), textArea.translated (0.0f, 0.8f), juce::Justification::centred, false);
    g.setColour (Colour (0xff1c1d21));
    g.drawText (button.getButtonText(), textArea, juce::Justification::centred, false);

    if (button.hasKeyboardFocus (false))
        drawFocusRing (g, area, corner);
}

//==============================================================================
juce::Rectangle<int> VEKLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                       juce::Rectangle<int> parentArea)
{
    const auto measured = tooltipGlyphs (tipText).getBoundingBox (0, -1, true);
    // drawTooltip keeps 8 pixels free at each side and 4 above and below; the 18 and 10 cover that
    // with 2 to spare. Rounding up stops a fraction from being cut off: 100.3 x 15.2 becomes 119 x
    // 26.
    const auto w = (int) std::ceil (measured.getWidth()) + 18;
    const auto h = (int) std::ceil (measured.getHeight()) + 10;

    // The tip opens towards the middle of the area. With an area from 0 to 1000 and a tip 119
    // wide, a pointer at 900 puts it at 769, ending 12 before the pointer; one at 200 puts it at
    // 224.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24;
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6;

    // Moves the tip back inside near an edge, and shrinks it if it is larger than the area.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void VEKLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 4.0f);

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // Inset by half a pixel so that the whole 1 pixel outline falls inside the window.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 4.0f, 1.0f);

    g.setFont (font (13.0f, false));
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.drawFittedText (text, 8, 4, width - 16, height - 8, juce::Justification::centredLeft, 4);
}

} // namespace vek::ui
