#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vek::app
{

/** Measures one line of text as it will be drawn, in pixels. */
using LineWidth = std::function<float (const juce::String& line)>;

/** The lines of text (separated by "\n", each keeping its own line ending)
    made to fit width: a line that is too wide is broken after a run of spaces
    or after a "/", so a path breaks at its separators, and goes on after
    continuationIndent; a single piece that is still too wide is shortened in
    the middle with "…". Lines that fit are left exactly as they are.
*/
juce::String fitLines (const juce::String& text, float width, const LineWidth& widthOf);

inline const juce::String continuationIndent ("    ");

} // namespace vek::app
