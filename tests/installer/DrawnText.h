#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vek::app::test
{

/** One run of text as a component draws it: glyphs on one baseline, drawn one
    after another in one font height and colour, read back into characters
    (words separated by single spaces).
*/
struct DrawnLine
{
    juce::String text;
    juce::Colour colour;
    float height = 0.0f;
    juce::Rectangle<float> bounds;   // from the first glyph's origin to the last glyph's advance, baseline to font height
};

/** Paints the component at its own size and reads back every glyph it drew, in
    drawing order, grouped into lines. Characters are recognised by their glyph
    in the font they were drawn with (printable ASCII and the marks the
    installer writes: tick, cross and ellipsis).
*/
std::vector<DrawnLine> readDrawnText (juce::Component& component);

/** Lines of one colour and height that follow each other one below the other
    joined into one
    block of text, as a reader takes a paragraph (a path broken after a "/"
    reads on without a space): "colour: text", the colour
    named after the installer's ink ("cream", "bad", ...) with any alpha other
    than full written after it ("cream@0.35").
*/
std::vector<juce::String> blocksOf (const std::vector<DrawnLine>& lines);

} // namespace vek::app::test
