#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/** The whole screen of the running X display, as the server has it (embedded
    windows of other programs included). An invalid image when there is no
    display. */
juce::Image takeX11Screenshot();

bool writePng (const juce::Image& image, const juce::File& file);

/** How light a colour looks, from 0 (black) to 1 (white): the Rec. 709 weights of its stored
    values, as a screen's mean brightness is judged here. */
double luminanceOf (juce::Colour colour);
