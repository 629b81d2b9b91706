#pragma once

#include <juce_graphics/juce_graphics.h>

/** Torvel's picture for the installer's left panel ("faceplate.jpg" in the
    release payload), made from the faceplate art the page draws with: every
    layer of the art table, in its pictures as the photograph shows them,
    composed bottom to top, then shrunk to the size the panel shows it at on a
    display of twice the density. The same art always gives the same bytes.
*/
namespace torvel::release
{

/** The panel's picture width: twice the 324 pixels the panel fits it into. */
inline constexpr int faceplatePictureWidth = 648;

/** The whole plate composed from the art folder's table (faceplate.json) and
    layer pictures, at the photograph's size; invalid with a message in error
    when a picture or the table cannot be read. */
juce::Image composeFaceplate (const juce::File& artFolder, juce::String& error);

/** The picture shrunk to width (height keeping the plate's shape), each pixel
    the average of the source area it covers. */
juce::Image shrinkByAreaAverage (const juce::Image& source, int width);

/** The JPEG the release carries: the composed plate at the panel's width. Empty
    with a message in error when the art cannot be read. */
juce::MemoryBlock faceplateJpeg (const juce::File& artFolder, juce::String& error);

} // namespace torvel::release
