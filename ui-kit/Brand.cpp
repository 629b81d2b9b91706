/*
 * Draws the brand header from two embedded pictures, or as engraved text when either is invalid.
 * The shorter drawBrandHeader looks the pictures up and hands them to the longer one, which does
 * the layout and returns the rectangle covered.
 */
#include "Brand.h"

#include "Font.h"
#include "Hardware.h"
#include "Palette.h"
#include "brand/VEKBrand.h"

#include <algorithm>

namespace vek::ui::brand
{

namespace
{
    juce::Image picture (const char* resourceName)
    {
        int size = 0;
        const auto* data = VEKBrand::getNamedResource (resourceName, size);
        // The cache recognises a picture by its data's address, so repeated calls share one
        // decoded image. An unknown name gives an invalid image, which leads to the engraved text.
        return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
    }

    juce::Rectangle<float> drawEngravedName (juce::Graphics& g, juce::Rectangle<float> area, Surface surface)
    {
        const auto ink = surface == onDark ? palette::engraveInk : juce::Colour (0xff302b25);
        drawEngravedText (g, "QUILLON", area, font (16.0f, true).withExtraKerningFactor (0.22f),
                          juce::Justification::centredLeft, ink, 1.0f);
        return area;
    }
}

bool isAvailable()
{
    return true;
}

juce::Image emblem (Surface surface)
{
    return picture (surface == onDark ? "vek_emblem_on_dark_png" : "vek_emblem_png");
}

juce::Image wordmark (Surface surface)
{
    return picture (surface == onDark ? "vek_wordmark_on_dark_png" : "vek_wordmark_png");
}

juce::Rectangle<float> drawBrandHeader (juce::Graphics& g, juce::Rectangle<float> area, Surface surface)
{
    return drawBrandHeader (g, area, surface, emblem (surface), wordmark (surface));
}

juce::Rectangle<float> drawBrandHeader (juce::Graphics& g, juce::Rectangle<float> area, Surface surface,
                                        const juce::Image& emblemPicture, const juce::Image& wordmarkPicture)
{
    if (! emblemPicture.isValid() || ! wordmarkPicture.isValid())
        return drawEngravedName (g, area, surface);

    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto markWidth = (float) wordmarkPicture.getWidth();
    const auto markHeight = (float) wordmarkPicture.getHeight();

    juce::Graphics::ScopedSaveState saved (g);
    // drawImage uses the context's current opacity, so a translucent colour set by the caller
    // would fade the pictures. The saved state puts the caller's settings back on return.
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    g.drawImage (emblemPicture, { x, y, h, h }, juce::RectanglePlacement::centred);

    auto wordHeight = 0.86f * h;
    // With h = 50 and a 500 x 100 picture the word mark is 43 high and 215 wide, starting 60 right
    // of x. In an area 200 wide only 140 is available, so it shrinks to 140 x 28.
    auto wordWidth = markWidth * wordHeight / markHeight;
    const auto wordX = x + h + 0.2f * h;
    const auto available = x + w - wordX;

    // Too wide: shrink the word mark, keeping its shape, to end at the right edge.
    if (available > 0.0f && wordWidth > available)
    {
        wordWidth = available;
        wordHeight = markHeight * wordWidth / markWidth;
    }

    g.drawImage (wordmarkPicture, { wordX, y + 0.5f * h - 0.5f * wordHeight, wordWidth, wordHeight },
                 juce::RectanglePlacement::centred);

    // In that example the right edge is at x + 200, so the result is 200 wide and keeps the full
    // height h.
    return { std::min (wordX + wordWidth, x), y, std::max (0.0f, wordX + wordWidth - x), h };
}

} // namespace vek::ui::brand
