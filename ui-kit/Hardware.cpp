/*
 * Builds the hardware look from layers of plain JUCE fills and strokes, with edges lit as if from
 * above. Later layers cover most of the earlier ones and leave just their rims showing, so the
 * order of the drawing calls within a function makes the effect. renderBrushedMetal paints into an
 * image of its own; the other functions draw into the caller's context and leave its colour, fill
 * or font changed.
 */
#include "Hardware.h"

#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace vek::ui
{

namespace
{
    const juce::Colour white = juce::Colours::white;
    const juce::Colour black = juce::Colours::black;

    // length is measured from the centre to one end, so the slot is twice as long: a screw of
    // radius 10 passes 6.2 and gets a slot of 12.4.
    void drawSlot (juce::Graphics& g, juce::Point<float> centre, float length, float angle, float width)
    {
        const juce::Point<float> along { length * std::cos (angle), length * std::sin (angle) };
        const juce::Line<float> slot (centre - along, centre + along);

        g.setColour (black.withAlpha (0.75f));
        g.drawLine (slot, width);

        // The lit far edge of the slot.
        g.setColour (white.withAlpha (0.25f));
        g.drawLine (juce::Line<float> (slot.getStart().translated (0.5f, 0.6f), slot.getEnd().translated (0.5f, 0.6f)),
                    0.35f * width);
    }
}

juce::Image renderBrushedMetal (int width, int height, juce::Colour base, juce::uint32 seed)
{
    // At least 1, because nextInt needs a positive limit and an image of no size is invalid.
    const auto w = std::max (1, width);
    const auto h = std::max (1, height);
    const auto fw = (float) w;

    juce::Image image (juce::Image::RGB, w, h, false);
    juce::Graphics g (image);

    g.setGradientFill (juce::ColourGradient (base.brighter (0.18f), 0.0f, 0.0f, base.darker (0.35f), 0.0f, (float) h, false));
    g.fillAll();

    // The order of the random calls fixes the picture: keep it.
    juce::Random random ((juce::int64) seed);

    for (int stroke = 0; stroke < 6 * h; ++stroke)
    {
        // Each stroke takes five values from the sequence, one per statement. Drawn inside a
        // call's argument list, their order would not be fixed.
        const auto row = random.nextInt (h);
        const auto start = random.nextFloat();
        const auto length = random.nextFloat();
        const auto isWhite = random.nextBool();
        const auto alpha = random.nextFloat() * 0.05f + 0.015f;

        // A stroke starts between 0.2 widths left of the picture and its right edge, and is 0.15
        // to 1 width long; what falls outside is clipped. For a width of 100, start 0.5 and length
        // 0.5 give a stroke from 40 to 97.5.
        const auto left = start * fw * 1.2f - 0.2f * fw;
        g.setColour ((isWhite ? white : black).withAlpha (alpha));
        g.drawHorizontalLine (row, left, left + (length * 0.85f + 0.15f) * fw);
    }

    // A faint diagonal sheen from bottom left to top right.
    juce::ColourGradient sheen (white.withAlpha (0.0f), 0.0f, (float) h, white.withAlpha (0.0f), fw, 0.0f, false);
    // The sheen is clear up to 0.42 and from 0.58 on, so it shows as a narrow band that peaks at 5
    // percent in the middle.
    sheen.addColour (0.42, white.withAlpha (0.0f));
    sheen.addColour (0.5, white.withAlpha (0.05f));
    sheen.addColour (0.58, white.withAlpha (0.0f));
    g.setGradientFill (sheen);
    g.fillAll();

    return image;
}

void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                       const juce::Font& font, juce::Justification justification,
                       juce::Colour colour, float depth)
{
    g.setFont (font);

    // The two shifted copies go first and the text itself last, so that they remain visible only
    // along the letters' edges. A depth of 0 would put all three on the same spot.
    g.setColour (white.withAlpha (0.18f));
    g.drawText (text, area.translated (0.6f * depth, depth), justification, false);

    g.setColour (black.withAlpha (0.85f));
    g.drawText (text, area.translated (-0.5f * depth, -0.7f * depth), justification, false);

    g.setColour (colour);
    g.drawText (text, area, justification, false);
}

void drawBevel (juce::Graphics& g, juce::Rectangle<float> r, float corner, float thickness)
{
    g.setColour (black.withAlpha (0.9f));
    // A stroke is centred on its path, so half a pixel of inset keeps the 1 pixel line inside r.
    g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);

    g.setGradientFill (juce::ColourGradient (white.withAlpha (0.35f), r.getTopLeft(),
                                             black.withAlpha (0.55f), r.getBottomRight(), false));
    // The inset makes this outline begin where the hairline ends: with thickness 4 the path lies 3
    // inside r and the stroke covers 1 to 5.
    g.drawRoundedRectangle (r.reduced (0.5f * thickness + 1.0f), corner, thickness);
}

void drawRecess (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    // Reaches 1.5 past r at the sides, 2.5 below and 0.5 above. The black edge, 1 wide all round,
    // then hides the top of it and leaves 0.5 at the sides and 1.5 below.
    const auto lip = juce::Rectangle<float> (r.getX() - 1.5f, r.getY() - 0.5f,
                                             std::max (0.0f, r.getWidth() + 3.0f), std::max (0.0f, r.getHeight() + 3.0f));
    g.setColour (white.withAlpha (0.16f));
    g.fillRoundedRectangle (lip, corner + 1.5f);

    g.setColour (black);
    g.fillRoundedRectangle (r.expanded (1.0f), corner + 1.0f);

    g.setColour (palette::recess);
    g.fillRoundedRectangle (r, corner);

    // The shadow takes 30 percent of the height but at most 14: 6 for a height of 20, 14 for a
    // height of 100.
    const auto shadowEnd = r.getY() + std::min (0.3f * r.getHeight(), 14.0f);
    g.setGradientFill (juce::ColourGradient (black.withAlpha (0.8f), 0.0f, r.getY(),
                                             black.withAlpha (0.0f), 0.0f, shadowEnd, false));
    g.fillRoundedRectangle (r, corner);
}

void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> face, float corner)
{
    g.setColour (palette::lcdText.withAlpha (0.8f));
    g.drawRoundedRectangle (face.expanded (1.0f), corner, 1.2f);
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float angle)
{
    const auto head = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);

    g.setColour (black.withAlpha (0.6f));
    g.fillEllipse (head.expanded (0.18f * radius).translated (0.08f * radius, 0.12f * radius));

    juce::ColourGradient metal (palette::chromeHi, head.getTopLeft(), palette::chromeLo, head.getBottomRight(), false);
    metal.addColour (0.55, juce::Colour (0xffa9adb5));
    g.setGradientFill (metal);
    g.fillEllipse (head);

    g.setColour (black.withAlpha (0.55f));
    g.drawEllipse (head, std::max (0.08f * radius, 0.6f));

    // The lower limits here and on the outline keep thin lines visible on small screws; the slot's
    // limit takes over below a radius of about 3.6.
    const auto slotWidth = std::max (0.22f * radius, 0.8f);
    drawSlot (g, centre, 0.62f * radius, angle, slotWidth);
    drawSlot (g, centre, 0.62f * radius, angle + juce::MathConstants<float>::halfPi, slotWidth);
}

} // namespace vek::ui
