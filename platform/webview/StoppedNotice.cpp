/*
 * Fills the component with a dark ground and centres a headline over dimmer advice, both scaled to
 * its height.
 */
#include "StoppedNotice.h"

namespace torvel::web
{

namespace
{
    // The page's own ground and text colours, so the window stays dark.
    const juce::Colour ground (16, 17, 18);
    const juce::Colour ink (234, 228, 219);
}

StoppedNotice::StoppedNotice()
{
    setOpaque (true);
    setTitle (juce::String (headline) + " " + advice);
}

void StoppedNotice::paint (juce::Graphics& g)
{
    g.fillAll (ground);

    // A height of 480 gives 20, so the block is 70 high: 36 for the headline and 34 left for the
    // advice. Below 336 the value stays at 14, above 960 at 40.
    const auto lineHeight = juce::jlimit (14.0f, 40.0f, (float) getHeight() / 24.0f);
    auto text = getLocalBounds().toFloat().withSizeKeepingCentre ((float) getWidth() * 0.9f, lineHeight * 3.5f);

    g.setColour (ink);
    g.setFont (juce::Font (lineHeight * 1.2f, juce::Font::bold));
    g.drawFittedText (headline, text.removeFromTop (lineHeight * 1.8f).toNearestInt(), juce::Justification::centred, 1);
    g.setColour (ink.withAlpha (0.75f));
    g.setFont (juce::Font (lineHeight));
    g.drawFittedText (advice, text.toNearestInt(), juce::Justification::centred, 2);
}

} // namespace torvel::web
