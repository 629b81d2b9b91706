/*
 * Draws a cached metal picture over the area and darkens it towards the corners. Painting at 980 x
 * 600 with scale 2 renders 1960 x 1200 pixels once.
 */
#include "Backdrop.h"

#include "Hardware.h"
#include "Ink.h"

#include <algorithm>
#include <cmath>

namespace vek::app
{

void Backdrop::paint (juce::Graphics& g, juce::Rectangle<int> area, float scale)
{
    // An empty area still gets (and keeps) a 1 x 1 picture.
    const auto pixelWidth = std::max (1, (int) std::round (scale * (float) area.getWidth()));
    const auto pixelHeight = std::max (1, (int) std::round (scale * (float) area.getHeight()));

    // Only the pixel size is compared, which suffices while the other render arguments stay
    // constant.
    if (! cache.isValid() || cache.getWidth() != pixelWidth || cache.getHeight() != pixelHeight)
        cache = vek::ui::renderBrushedMetal (pixelWidth, pixelHeight, ink::metal, 7);

    g.drawImage (cache, area.toFloat());

    const juce::Point<float> centre ((float) (area.getX() + area.getWidth() / 2), (float) (area.getY() + area.getHeight() / 2));
    // The radial gradient ends at the top-left corner, so all corners reach about 0.55 black.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, centre,
                                             juce::Colours::black.withAlpha (0.55f), area.getTopLeft().toFloat(), true));
    g.fillRect (area);
}

} // namespace vek::app
