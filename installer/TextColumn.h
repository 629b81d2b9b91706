#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vek::app
{

/** The wizard's text area, filled from the top: each title, paragraph or gap
    takes its height off the top of what is left.
*/
class TextColumn
{
public:
    explicit TextColumn (juce::Rectangle<float> area);

    /** A title in cream, 28 pixels bold, in a strip of up to 40 pixels. */
    void title (juce::Graphics& g, const juce::String& text);

    /** Word-wrapped text with 4 pixels between lines, then 10 pixels of space. */
    void paragraph (juce::Graphics& g, const juce::String& text, float size, juce::Colour colour);

    /** A paragraph whose every line stays inside the column: a line too wide
        for it, such as a long destination path, is broken at its spaces and
        "/" separators, and a single piece still too wide is shortened in the
        middle.
    */
    void fittedParagraph (juce::Graphics& g, const juce::String& text, float size, juce::Colour colour);

    /** Takes up to height pixels off the top; returns the strip taken. */
    juce::Rectangle<float> take (float height);

    juce::Rectangle<float> remaining() const noexcept   { return area; }

private:
    juce::Rectangle<float> area;
};

} // namespace vek::app
