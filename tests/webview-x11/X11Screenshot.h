#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/** The whole screen of the running X display, as the server has it (embedded
    windows of other programs included). An invalid image when there is no
    display. */
juce::Image takeX11Screenshot();

bool writePng (const juce::Image& image, const juce::File& file);
