#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vek::app
{

/** The wizard's brushed-metal background with a vignette. The metal is
    rendered once per pixel size and reused by every later paint.
*/
class Backdrop
{
public:
    /** Draws over area; scale is the pixel density the metal is rendered at. */
    void paint (juce::Graphics& g, juce::Rectangle<int> area, float scale);

private:
    juce::Image cache;
};

} // namespace vek::app
