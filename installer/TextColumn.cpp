#include "TextColumn.h"

#include "Font.h"
#include "Ink.h"

#include <algorithm>

namespace vek::app
{

TextColumn::TextColumn (juce::Rectangle<float> textArea)
    : area (textArea)
{
}

juce::Rectangle<float> TextColumn::take (float height)
{
    return area.removeFromTop (std::min (area.getHeight(), height));
}

void TextColumn::title (juce::Graphics& g, const juce::String& text)
{
    g.setColour (ink::cream);
    g.setFont (vek::ui::font (28.0f, true));
    g.drawText (text, take (40.0f), juce::Justification::centredLeft, true);
}

void TextColumn::paragraph (juce::Graphics& g, const juce::String& text, float size, juce::Colour colour)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::left);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setLineSpacing (4.0f);
    vek::ui::appendText (attributed, text, size, false, colour);

    juce::TextLayout layout;
    layout.createLayout (attributed, area.getWidth());
    layout.draw (g, take (layout.getHeight() + 10.0f));
}

} // namespace vek::app
