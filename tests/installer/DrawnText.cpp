/*
 * Recovers the text a component paints, so tests can compare what a reader would see. Painting
 * goes through a software renderer that notes each glyph; glyph numbers are then turned back into
 * characters, gathered into lines by position and look, and lines into paragraphs. Grouping
 * follows drawing order: a glyph is compared only with the latest line, and a line only with the
 * one before it.
 */
#include "DrawnText.h"

#include "Ink.h"

#include <cmath>
#include <map>

namespace vek::app::test
{

namespace
{
    struct Glyph
    {
        int number;
        // Copied along with the colour, since the renderer's state has moved on by the time the
        // glyphs are read.
        juce::Font font;
        juce::Colour colour;
        juce::Point<float> origin;
    };

    /** The framework's software renderer, noting each glyph before drawing it. */
    class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        // Keeps a reference to the caller's vector, which must outlive the recorder.
        GlyphRecorder (const juce::Image& image, std::vector<Glyph>& out)
            : juce::LowLevelGraphicsSoftwareRenderer (image), glyphs (out)
        {
        }

        void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
        {
            // The glyph's own zero point is the left end of its baseline. Adding the context's
            // current transform puts glyphs of nested components into one coordinate space, so
            // they can be compared.
            const auto origin = juce::Point<float>().transformedBy (stack->transform.getTransformWith (t));
            glyphs.push_back ({ glyphNumber, stack->font, stack->fillType.colour, origin });
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
        }

    private:
        std::vector<Glyph>& glyphs;
    };

    /** Glyph numbers back to characters, one table per typeface. */
    juce::juce_wchar characterOf (const Glyph& glyph)
    {
        // Kept for the life of the process. The key leaves out the font height because glyph
        // numbers belong to the typeface, so one table serves every size.
        static std::map<juce::String, std::map<int, juce::juce_wchar>> tables;
        auto& table = tables[glyph.font.getTypefaceName() + "/" + glyph.font.getTypefaceStyle()];

        if (table.empty())
        {
            juce::Array<juce::juce_wchar> characters { 0x2713, 0x2715, 0x2026 };

            for (juce::juce_wchar c = 0x20; c < 0x7f; ++c)
                characters.add (c);

            for (const auto c : characters)
            {
                juce::Array<int> numbers;
                juce::Array<float> offsets;
                glyph.font.getGlyphPositions (juce::String::charToString (c), numbers, offsets);

                // A character that yields no glyph or several cannot be looked up by number. When
                // two characters share a glyph, emplace keeps the first, and the three marks come
                // before ASCII.
                if (numbers.size() == 1)
                    table.emplace (numbers[0], c);
            }
        }

        const auto found = table.find (glyph.number);
        // An unknown glyph reads as "?", the same as a real question mark.
        return found == table.end() ? (juce::juce_wchar) '?' : found->second;
    }

    juce::String colourName (juce::Colour colour)
    {
        static const std::pair<const char*, juce::Colour> names[] = {
            { "cream", ink::cream }, { "dim", ink::dim }, { "gold", ink::gold }, { "red", ink::red },
            { "bad", ink::bad }, { "edge", ink::edge },
        };

        for (const auto& [name, known] : names)
            if (known.withAlpha ((juce::uint8) 255) == colour.withAlpha ((juce::uint8) 255))
                return colour.getAlpha() == 255 ? juce::String (name)
                                                : juce::String (name) + "@" + juce::String (colour.getFloatAlpha(), 2);

        return "#" + colour.toDisplayString (true);
    }
}

std::vector<DrawnLine> readDrawnText (juce::Component& component)
{
    std::vector<Glyph> glyphs;
    // At least one pixel each way, because an image cannot be empty while a component may have no
    // size yet.
    juce::Image image (juce::Image::ARGB, std::max (1, component.getWidth()), std::max (1, component.getHeight()), true);

    {
        GlyphRecorder recorder (image, glyphs);
        juce::Graphics g (recorder);
        // The true makes painting ignore the component's own alpha, so the recorded colours are
        // those its paint code set.
        component.paintEntireComponent (g, true);
    }

    std::vector<DrawnLine> lines;
    // Where the pen stands after the latest glyph, trailing spaces included; the line's bounds
    // leave those out.
    float lineEnd = 0.0f;

    for (const auto& glyph : glyphs)
    {
        const auto c = characterOf (glyph);
        const auto height = glyph.font.getHeight();
        const auto advance = glyph.font.getStringWidthFloat (juce::String::charToString (c));
        auto* line = lines.empty() ? nullptr : &lines.back();

        // A glyph goes on with the line it follows on the same baseline, in
        // the same colour and height, with no more than a few spaces between
        // (and kerning may pull it back a little).
        const auto gap = line == nullptr ? 0.0f : glyph.origin.x - lineEnd;
        // At height 20 a gap between -6 and 20 continues the line, and one above 4 also adds a
        // space, for words set apart by position alone. The bottom of the bounds is the baseline,
        // which is why it is compared with the glyph's origin.
        const auto continues = line != nullptr && line->colour == glyph.colour && line->height == height
                                && std::abs (line->bounds.getBottom() - glyph.origin.y) < 0.5f
                                && gap > -0.3f * height && gap < height;

        if (! continues)
        {
            lines.push_back ({ {}, glyph.colour, height, { glyph.origin.x, glyph.origin.y - height, 0.0f, height } });
            line = &lines.back();
        }
        else if (gap > 0.2f * height)
        {
            line->text << " ";
        }

        line->text << juce::String::charToString (c);
        lineEnd = glyph.origin.x + advance;

        if (c != ' ')
            line->bounds.setRight (lineEnd);
    }

    // Words apart by single spaces, whatever spacing drew them.
    for (auto& line : lines)
    {
        // The empty quote set matters: quotation marks in the text would otherwise hold several
        // words together as one token.
        auto words = juce::StringArray::fromTokens (line.text, " ", {});
        words.removeEmptyStrings();
        line.text = words.joinIntoString (" ");
    }

    return lines;
}

std::vector<juce::String> blocksOf (const std::vector<DrawnLine>& lines)
{
    std::vector<juce::String> blocks;
    // Points into the caller's vector, which does not change during the loop.
    const DrawnLine* previous = nullptr;

    for (const auto& line : lines)
    {
        // The next line of a paragraph: the same look, one line further down.
        const auto below = previous != nullptr ? line.bounds.getBottom() - previous->bounds.getBottom() : 0.0f;
        // At height 14 the next baseline must lie more than 7 and less than 28 below. Left edges
        // are not compared, so an indented continuation still joins.
        const auto readsOn = previous != nullptr && previous->colour == line.colour && previous->height == line.height
                              && below > 0.5f * line.height && below < 2.0f * line.height;

        // A path broken after a "/" reads on without a space.
        if (readsOn)
            blocks.back() << (previous->text.endsWith ("/") ? "" : " ") << line.text;
        else
            blocks.push_back (colourName (line.colour) + ": " + line.text);

        previous = &line;
    }

    return blocks;
}

} // namespace vek::app::test
