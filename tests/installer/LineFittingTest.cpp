// Fitting log lines to a width, measured here as one unit per character so
// every break can be checked by eye.
#include "LineFitting.h"

#include <gtest/gtest.h>

namespace vek::app
{
namespace
{

// The measuring function handed to fitLines. The ellipsis counts as one unit like any other
// character, so the widths below are plain character counts.
float characters (const juce::String& line)
{
    return (float) line.length();
}

// Goes through CharPointer_UTF8 because these bytes are not ASCII.
const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));

TEST (LineFitting, BreaksAfterSeparatorsAndShortensOnlyAPieceThatCannotFit)
{
    struct Case
    {
        const char* what;
        juce::String text;
        float width;
        juce::String fitted;
    };

    // In the second case "ok  VST3  ->  /home/al/" takes 23 of 24 units and "Library/" would make
    // 31, so the line breaks there. In the shortened segment, 4 of indent, 7 letters, the
    // ellipsis, 7 letters and the slash make exactly 20. In the last case not even one character
    // fits, and fitting must still come to an end.
    const Case cases[] = {
        { "a line that fits is left alone, spaces and all", "ok  VST3  ->  /home/al/T.vst3", 30.0f,
          "ok  VST3  ->  /home/al/T.vst3" },
        { "a path breaks at its separators, its continuation indented", "ok  VST3  ->  /home/al/Library/VST3/T.vst3", 24.0f,
          "ok  VST3  ->  /home/al/\n    Library/VST3/T.vst3" },
        { "breaks after spaces too", "ok  Audio Unit  ->  /Components", 14.0f,
          "ok  Audio Unit\n    ->  /\n    Components" },
        { "a segment wider than the width is shortened in its middle", "->  /tmp/" + juce::String::repeatedString ("ab", 20) + "/c", 20.0f,
          "->  /tmp/\n    abababa" + ellipsis + "bababab/\n    c" },
        { "every line fitted on its own, line endings kept", "short\nok  ->  /a/bb/ccc/dddd\n", 12.0f,
          "short\nok  ->  /a/\n    bb/ccc/\n    dddd\n" },
        { "nothing fits: one ellipsis a piece, and it ends", "abc/def", 0.5f, ellipsis + "/\n" + continuationIndent + ellipsis },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (fitLines (c.text, c.width, characters), c.fitted);
    }
}

TEST (LineFitting, ABrokenPathLosesNoCharacterAndEveryLineFits)
{
    const juce::String path ("/home/" + juce::String::repeatedString ("user/", 30) + "Library/Audio/Plug-Ins/VST3/Torvel.vst3");

    // The longest piece is "Torvel.vst3" with 11 characters; with an indent of 4 it needs 15, so
    // even the narrowest width shortens nothing. A width below 15 would bring in an ellipsis and
    // the rejoined text could not match.
    for (const auto width : { 16.0f, 25.0f, 61.0f })
    {
        const auto lines = juce::StringArray::fromLines (fitLines ("->  " + path, width, characters));
        juce::String rejoined;

        for (const auto& line : lines)
        {
            EXPECT_LE (characters (line), width) << line;
            // Removes only the indent: the path has no spaces of its own, and the arrow's two
            // spaces stay inside the first line at these widths.
            rejoined << line.trimStart();
        }

        EXPECT_EQ (rejoined, "->  " + path) << width;
    }
}

} // namespace
} // namespace vek::app
