/*
 * Draws the button as a rounded gradient key and passes key presses to a shared helper. Painting
 * caches nothing: each call works out the colours from the primary flag fixed at construction, the
 * enabled state and the two mouse flags JUCE passes in.
 */
#include "MetalButton.h"

#include "ButtonKeys.h"
#include "Font.h"
#include "Ink.h"

#include <algorithm>
#include <cmath>

namespace vek::app
{

MetalButton::MetalButton (const juce::String& buttonText, bool isPrimary)
    : juce::Button (buttonText), primary (isPrimary)
{
}

MetalButton::~MetalButton() = default;

bool MetalButton::keyPressed (const juce::KeyPress& key)
{
    return pressOnReturnOrSpace (*this, key);
}

void MetalButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The outline drawn below is centred on this rectangle's edge, so half of its 1.2 px falls
    // outside; the inset keeps it from being clipped at the component's bounds.
    const auto r = getLocalBounds().toFloat().reduced (1.5f);

    const auto top = primary ? ink::red.brighter (0.15f) : ink::panelHi.brighter (0.08f);
    const auto bottom = primary ? ink::red.darker (0.6f) : ink::panel.darker (0.3f);
    // Swapping the gradient's ends while the button is held turns the light from above into light
    // from below, so the key looks pressed in.
    auto c1 = shouldDrawButtonAsDown ? bottom : top;
    auto c2 = shouldDrawButtonAsDown ? top : bottom;

    if (shouldDrawButtonAsHighlighted && isEnabled())
    {
        c1 = c1.brighter (0.12f);
        c2 = c2.brighter (0.08f);
    }

    g.setGradientFill (juce::ColourGradient (c1, 0.0f, r.getY(), c2, 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, 5.0f);

    g.setColour (primary ? ink::red.brighter (0.5f) : ink::edge);
    g.drawRoundedRectangle (r, 5.0f, 1.2f);

    // The key's lit top edge.
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawHorizontalLine ((int) std::floor (r.getY()) + 1, r.getX() + 4.0f, r.getRight() - 4.0f);

    g.setColour (ink::cream.withAlpha (isEnabled() ? 1.0f : 0.35f));
    // An inner height of 30 px gives 14.4 px text; from about 33.3 px up the 16 px cap holds.
    g.setFont (vek::ui::font (std::min (0.48f * r.getHeight(), 16.0f), true));
    g.drawFittedText (getButtonText(), r.reduced (8.0f, 0.0f).toNearestInt(), juce::Justification::centred, 1, 0.8f);
}

} // namespace vek::app
