#pragma once

#include <juce_graphics/juce_graphics.h>

/** Torvel's application icon ("TORVEL.png" in the release's standalone bundle,
    shown by the desktop's menu entry): the faceplate's HEAT knob with its
    scale, cut square from the composed plate around the art table's
    "heat-scale" layer and shrunk to iconSize. The same art always gives the
    same bytes.
*/
namespace torvel::release
{

inline constexpr int iconSize = 256;

/** The PNG the release carries; empty with a message in error when the art
    cannot be read. */
juce::MemoryBlock iconPng (const juce::File& artFolder, juce::String& error);

} // namespace torvel::release
