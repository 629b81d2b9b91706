#pragma once

#include <juce_graphics/juce_graphics.h>

/** The maker's brand: emblem and word mark pictures compiled into the program,
    and the header that draws them side by side.
*/
namespace vek::ui::brand
{

/** What the brand is drawn on; onDark selects the light pictures. */
enum Surface
{
    onLight = 0,
    onDark = 1
};

/** True: the pictures are compiled in. */
bool isAvailable();

/** The square emblem for the surface, decoded once and shared. */
juce::Image emblem (Surface surface);

/** The word mark for the surface (about five times as wide as high). */
juce::Image wordmark (Surface surface);

/** Draws the emblem in the area's left square and the word mark right of it,
    vertically centred and shrunk (keeping its shape) to end at the area's
    right edge when it would not fit. Returns the rectangle the header covers,
    from the area's left edge to the word mark's right edge. Without the
    pictures it engraves "QUILLON" into the area and returns the area.
*/
juce::Rectangle<float> drawBrandHeader (juce::Graphics& g, juce::Rectangle<float> area, Surface surface);

/** The same with the pictures given; an invalid one selects the engraved text. */
juce::Rectangle<float> drawBrandHeader (juce::Graphics& g, juce::Rectangle<float> area, Surface surface,
                                        const juce::Image& emblemPicture, const juce::Image& wordmarkPicture);

} // namespace vek::ui::brand
