#pragma once

// Whether two pictures show the same thing, pixel for pixel, whatever their formats.
#include <juce_graphics/juce_graphics.h>

namespace torvel::testing
{
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace torvel::testing
