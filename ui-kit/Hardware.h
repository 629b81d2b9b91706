#pragma once

#include <juce_graphics/juce_graphics.h>

/** Drawing helpers that give flat areas a hardware look: brushed metal,
    letters cut into a plate, bevelled frames, recesses and screw heads.
*/
namespace vek::ui
{

/** A brushed-metal picture of width x height (at least 1 x 1): a vertical
    gradient around base, six faint horizontal strokes per row placed by a
    random sequence from seed, and a faint diagonal sheen. The same arguments
    always give the same pixels.
*/
juce::Image renderBrushedMetal (int width, int height, juce::Colour base, juce::uint32 seed);

/** Text cut into the surface: a light copy below right and a dark copy above
    left of the text itself, offsets scaled by depth. Never adds an ellipsis.
*/
void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                       const juce::Font& font, juce::Justification justification,
                       juce::Colour colour, float depth);

/** A raised frame: a dark hairline outside, then a light-to-dark outline of the
    given thickness inside it.
*/
void drawBevel (juce::Graphics& g, juce::Rectangle<float> r, float corner, float thickness);

/** A hole in the plate: a lit lower lip, a black edge, the recess floor and an
    inner shadow falling from the top.
*/
void drawRecess (juce::Graphics& g, juce::Rectangle<float> r, float corner);

/** The kit's keyboard focus ring: an amber outline one pixel outside the
    control's face, drawn over whatever lies there.
*/
void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> face, float corner);

/** A cross-head screw with its shadow; angle turns the slots (radians). */
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float angle);

} // namespace vek::ui
