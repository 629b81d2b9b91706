#pragma once

#include <juce_graphics/juce_graphics.h>

/** The installer's own colours: warm blacks, cream text, gold lines and the
    maker's red.
*/
namespace vek::app::ink
{
    inline const juce::Colour bg      { 0xff121110 };
    inline const juce::Colour panel   { 0xff1c1a17 };
    inline const juce::Colour panelHi { 0xff26231e };
    inline const juce::Colour edge    { 0xff4a3f2c };
    inline const juce::Colour cream   { 0xffe8d3a8 };
    inline const juce::Colour dim     { 0xff9c8b6c };
    inline const juce::Colour gold    { 0xffd8b25a };
    inline const juce::Colour red     { 0xffd8241a };
    inline const juce::Colour bad     { 0xffff5a4a };

    inline const juce::Colour leftPanel { 0xff0a0908 };
    inline const juce::Colour well      { 0xff0b0a09 };   // progress track and check boxes
    inline const juce::Colour metal     { 0xff1d1b18 };   // base of the brushed-metal backdrop
}
