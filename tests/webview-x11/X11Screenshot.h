#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/** The whole screen of the running X display, as the server has it (embedded
    windows of other programs included). An invalid image when there is no
    display. */
juce::Image takeX11Screenshot();

/** The part of the screen within `area` (screen pixels, clipped to the screen): an
    image of that size whose pixel (0, 0) is the area's top left. Quicker than the
    whole screen when a test looks at one box many times. */
juce::Image takeX11Screenshot (juce::Rectangle<int> area);

bool writePng (const juce::Image& image, const juce::File& file);
