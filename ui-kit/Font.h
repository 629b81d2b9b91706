#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vek::ui
{

/** The kit's one font: the default sans-serif typeface at the given height
    (the framework's height, not points), "Bold" or "Regular".
*/
juce::Font font (float size, bool bold);

/** Appends text in font (size, bold). On Linux this framework version draws a
    box for a character the typeface lacks instead of borrowing it from another
    typeface, so the marks the installer writes (tick and cross) are set in a
    typeface that carries them.
*/
void appendText (juce::AttributedString& attributed, const juce::String& text,
                 float size, bool bold, juce::Colour colour);

} // namespace vek::ui
