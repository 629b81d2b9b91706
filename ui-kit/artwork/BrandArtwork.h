#pragma once

#include "../Brand.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Draws the maker's brand pictures from geometry alone (no fonts, no
    randomness), so the same code always gives the same pixels. The committed
    pictures in ui-kit/brand/ are its output.
*/
namespace vek::ui::artwork
{

/** The emblem, 1024 x 1024: a bezelled badge holding a Q whose tail is a sword
    with a red crossguard. On light surfaces it is drawn flat in ink.
*/
juce::Image drawEmblem (brand::Surface surface);

/** The word mark "QUILLON", 1847 x 366, in geometric letters; the Q carries
    the emblem's red crossguard.
*/
juce::Image drawWordmark (brand::Surface surface);

/** The full logo, 1871 x 1457: the emblem over the word mark, for light
    surfaces.
*/
juce::Image drawFullLogo();

struct Picture
{
    juce::String fileName;
    juce::Image image;
};

/** Every brand picture with its file name, in the resource table's order. */
std::vector<Picture> drawAllPictures();

} // namespace vek::ui::artwork
