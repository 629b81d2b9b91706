/*
 * Draws a toggle button as a row with a tick box and two texts, and lets the keyboard press it.
 * The ticked state lives in juce::Button: clicks and keys change it there, and paintButton only
 * reads it.
 */
#include "CheckRow.h"

#include "ButtonKeys.h"
#include "Font.h"
#include "Ink.h"

#include <algorithm>

namespace vek::app
{

CheckRow::CheckRow (const juce::String& label, const juce::String& detailText)
    : juce::Button (label), detail (detailText)
{
    // Without this a click would notify listeners but leave getToggleState as it was, so the tick
    // would never change.
    setClickingTogglesState (true);
}

CheckRow::~CheckRow() = default;

bool CheckRow::keyPressed (const juce::KeyPress& key)
{
    return pressOnReturnOrSpace (*this, key);
}

void CheckRow::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    // The 1-pixel outline is centred on this rectangle's edge, so the inset keeps it from being
    // clipped.
    const auto r = getLocalBounds().toFloat().reduced (1.0f);
    const auto ticked = getToggleState();

    g.setColour (shouldDrawButtonAsHighlighted ? ink::panelHi : ink::panel.withAlpha (0.85f));
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (ticked ? ink::gold.withAlpha (0.7f) : ink::edge);
    g.drawRoundedRectangle (r, 5.0f, 1.0f);

    // Centred vertically: in a row 40 high, r spans 1 to 39, so the box starts at 1 + 19 - 9 = 11
    // and ends at 29.
    const juce::Rectangle<float> box (r.getX() + 11.0f, r.getY() + r.getHeight() / 2.0f - 9.0f, 18.0f, 18.0f);
    g.setColour (ink::well);
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (ink::gold);
    g.drawRoundedRectangle (box, 3.0f, 1.2f);

    if (ticked)
    {
        juce::Path tick;
        tick.startNewSubPath (box.getX() + 4.0f, box.getY() + 9.0f);
        tick.lineTo (box.getX() + 8.0f, box.getY() + 13.5f);
        tick.lineTo (box.getX() + 14.5f, box.getY() + 4.0f);
        g.strokePath (tick, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (ink::cream);
    g.setFont (vek::ui::font (15.0f, true));
    g.drawText (getButtonText(), juce::Rectangle<float> (r.getX() + 40.0f, r.getY(), r.getRight() - (r.getX() + 40.0f), r.getHeight()),
                juce::Justification::centredLeft, false);

    g.setColour (ink::dim);
    g.setFont (vek::ui::font (12.0f, false));
    // The space left is r's width less 190 and 12, so below 202 it would turn negative without the
    // clamp.
    g.drawText (detail, juce::Rectangle<float> (r.getX() + 190.0f, r.getY(), std::max (0.0f, r.getRight() - (r.getX() + 190.0f) - 12.0f), r.getHeight()),
                juce::Justification::centredRight, true);
}

} // namespace vek::app
