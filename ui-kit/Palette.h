#pragma once

#include <juce_graphics/juce_graphics.h>

/** The maker's colours, shared by the kit's drawing and by the programs that
    use it. Colours the kit never picks itself (alternative LED and cap colours,
    panel shades, the accent) are here for those programs.
*/
namespace vek::ui::palette
{
    inline const juce::Colour panelDark      { 0xff1b1c1f };
    inline const juce::Colour panelMid       { 0xff2b2d32 };
    inline const juce::Colour panelLight     { 0xff3b3e45 };   // tooltip outline
    inline const juce::Colour engraveInk     { 0xffc9ccd2 };   // tooltip text, brand text on dark surfaces
    inline const juce::Colour engraveDim     { 0xff8a8e96 };
    inline const juce::Colour chromeHi       { 0xfff4f6fa };   // light end of knob skirts and screw heads
    inline const juce::Colour chromeLo       { 0xff4a4d55 };   // their dark end
    inline const juce::Colour recess         { 0xff08090a };   // floor of recesses, LCD windows, text fields
    inline const juce::Colour lcdText        { 0xffffc46b };   // LCD text, caret, selection, focus rings
    inline const juce::Colour ledGreen       { 0xff3dff7a };
    inline const juce::Colour ledAmber       { 0xffffb52e };
    inline const juce::Colour ledRed         { 0xffff3b3b };   // the toggle switch's LED
    inline const juce::Colour anodizedBlue   { 0xff2f6fd6 };   // the knob's cap
    inline const juce::Colour anodizedRed    { 0xffc8233a };
    inline const juce::Colour anodizedPurple { 0xff7a3fd0 };
    inline const juce::Colour gold           { 0xffd8b25a };
}
