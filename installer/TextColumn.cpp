/*
 * Draws wizard text from the top of a rectangle downwards. Titles and paragraphs get their strips
 * from take, which shrinks the shared area, so the order of calls sets the order on the page.
 */
#include "TextColumn.h"

#include "Font.h"
#include "Ink.h"
#include "LineFitting.h"

#include <algorithm>
#include <limits>

namespace vek::app
{

TextColumn::TextColumn (juce::Rectangle<float> textArea)
    : area (textArea)
{
}

juce::Rectangle<float> TextColumn::take (float height)
{
    // With 30 pixels left, a request for 40 gets 30, and later strips have no height.
    return area.removeFromTop (std::min (area.getHeight(), height));
}

void TextColumn::title (juce::Graphics& g, const juce::String& text)
{
    g.setColour (ink::cream);
    g.setFont (vek::ui::font (28.0f, true));
    g.drawText (text, take (40.0f), juce::Justification::centredLeft, true);
}

namespace
{
    juce::AttributedString paragraphText (const juce::String& text, float size, juce::Colour colour)
    {
        juce::AttributedString attributed;
        attributed.setJustification (juce::Justification::left);
        attributed.setWordWrap (juce::AttributedString::byWord);
        attributed.setLineSpacing (4.0f);
        vek::ui::appendText (attributed, text, size, false, colour);
        return attributed;
    }
}

void TextColumn::paragraph (juce::Graphics& g, const juce::String& text, float size, juce::Colour colour)
{
    juce::TextLayout layout;
    layout.createLayout (paragraphText (text, size, colour), area.getWidth());
    layout.draw (g, take (layout.getHeight() + 10.0f));
}

void TextColumn::fittedParagraph (juce::Graphics& g, const juce::String& text, float size, juce::Colour colour)
{
    // Each line measured as the paragraph lays it out: the same fonts, marks included.
    const auto widthOf = [&] (const juce::String& line)
    {
        juce::TextLayout layout;
        // The unlimited width keeps the line from wrapping, so getWidth reports its full natural
        // width for fitLines to compare with the column.
        layout.createLayout (paragraphText (line, size, colour), std::numeric_limits<float>::max());
        return layout.getWidth();
    };

    // Goes through paragraph so that drawing uses the same paragraphText settings as the
    // measuring.
    paragraph (g, fitLines (text, area.getWidth(), widthOf), size, colour);
}

} // namespace vek::app
