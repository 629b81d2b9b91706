/*
 * Breaks long lines so that they fit a given width, measured by the caller's widthOf and not by a
 * font known here. fitLines cuts the text at its newlines and passes each line to a Fitter, which
 * returns a fitting line as it is. Otherwise fit fills rows with the pieces from piecesOf,
 * starting an indented row when the next piece is too wide, and has a piece shortened only when a
 * row of its own cannot hold it.
 */
#include "LineFitting.h"

namespace vek::app
{

namespace
{
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));   // U+2026

    bool isBreak (juce::juce_wchar c)
    {
        return c == ' ' || c == '/';
    }

    /** The line cut after each run of break characters: "->  ", "/", "home/", "Torvel.vst3". */
    juce::StringArray piecesOf (const juce::String& line)
    {
        juce::StringArray pieces;
        juce::String piece;
        auto afterBreak = false;

        for (const auto c : line)
        {
            if (afterBreak && ! isBreak (c))
            {
                pieces.add (piece);
                piece.clear();
            }

            piece << juce::String::charToString (c);
            afterBreak = isBreak (c);
        }

        if (piece.isNotEmpty())
            pieces.add (piece);

        return pieces;
    }

    struct Fitter
    {
        float width;
        const LineWidth& widthOf;

        bool fits (const juce::String& line) const
        {
            // Trailing spaces are left out of the measure because fit trims them when it ends a
            // row.
            return widthOf (line.trimEnd()) <= width;
        }

        /** The piece shortened in its middle, keeping its trailing break
            characters, as long as line + it still fits (just "…" when nothing does). */
        juce::String shortened (const juce::String& line, const juce::String& piece) const
        {
            auto coreLength = piece.length();

            while (coreLength > 0 && isBreak (piece[coreLength - 1]))
                --coreLength;

            // A piece of break characters alone has nothing to shorten.
            if (coreLength == 0)
                return piece;

            const auto core = piece.substring (0, coreLength);
            const auto ending = piece.substring (coreLength);
            const auto keeping = [&] (int kept)
            {
                // The start gets the odd character: "Torvel.vst3" with 5 kept becomes "Tor…t3".
                const auto tail = kept / 2;
                return core.substring (0, kept - tail) + ellipsis + core.substring (coreLength - tail) + ending;
            };

            // The most characters kept that still fit: widths grow with every character kept.
            int low = 0, high = coreLength - 1;

            while (low < high)
            {
                // Rounded up so the search ends: with low 0 and high 1, rounding down would test 0
                // again and again.
                const auto middle = (low + high + 1) / 2;

                if (fits (line + keeping (middle)))
                    low = middle;
                else
                    high = middle - 1;
            }

            return keeping (low);
        }

        juce::String fit (const juce::String& line) const
        {
            if (fits (line))
                return line;

            juce::StringArray lines;
            juce::String current;

            for (const auto& piece : piecesOf (line))
            {
                if (fits (current + piece))
                {
                    current << piece;
                    continue;
                }

                // A row that holds only the indent is not ended, which avoids blank rows.
                if (current.trim().isNotEmpty())
                {
                    lines.add (current.trimEnd());
                    current = continuationIndent;
                }

                current << (fits (current + piece) ? piece : shortened (current, piece));
            }

            lines.add (current.trimEnd());
            return lines.joinIntoString ("\n");
        }
    };
}

juce::String fitLines (const juce::String& text, float width, const LineWidth& widthOf)
{
    const Fitter fitter { width, widthOf };
    juce::String fitted;
    int start = 0;

    // Text that ends in a newline keeps it and gains no extra row; empty text comes back empty.
    while (start < text.length())
    {
        const auto end = text.indexOfChar (start, '\n');
        const auto lineEnd = end < 0 ? text.length() : end;
        fitted << fitter.fit (text.substring (start, lineEnd));

        if (end < 0)
            break;

        fitted << "\n";
        start = end + 1;
    }

    return fitted;
}

} // namespace vek::app
