#include "Font.h"

namespace vek::ui
{

namespace
{
    bool isMark (juce::juce_wchar c)
    {
        return c == 0x2713 || c == 0x2715;   // check mark, multiplication x
    }

    juce::Font markFont (float size, bool bold)
    {
       #if JUCE_LINUX
        // DejaVu Sans (fonts-dejavu-core) carries both marks.
        return juce::Font ("DejaVu Sans", bold ? "Bold" : "Book", size);
       #else
        return font (size, bold);
       #endif
    }
}

juce::Font font (float size, bool bold)
{
    // This framework version has no FontOptions: the family/style/height
    // constructor gives the same font as options with that height and style.
    // A family without a face called "Regular" (DejaVu Sans calls it "Book")
    // falls back to its plain face.
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), bold ? "Bold" : "Regular", size);
}

void appendText (juce::AttributedString& attributed, const juce::String& text,
                 float size, bool bold, juce::Colour colour)
{
    auto runStart = text.getCharPointer();
    auto position = runStart;
    bool marks = false;

    const auto flush = [&] (juce::String::CharPointerType end)
    {
        if (end != runStart)
            attributed.append (juce::String (runStart, end), marks ? markFont (size, bold) : font (size, bold), colour);

        runStart = end;
    };

    while (! position.isEmpty())
    {
        if (isMark (*position) != marks)
        {
            flush (position);
            marks = ! marks;
        }

        ++position;
    }

    flush (position);
}

} // namespace vek::ui
