#pragma once

#include "Processor.h"

#include <JuceHeader.h>

namespace torvel
{
/** A meter point's values for the page, {level, bar, truePeak, lufs}: level
    and bar are what was published since the previous read (and reset to
    -200 here), the others are read as they stand. Values at or below -199 dB
    are null, the rest have two decimals. */
juce::var makeMeterSide (MeterView::Side meter);

/** The meter payload: input and output sides, compressor readings and
    needles, the limiter's largest reduction since the previous read (reset
    here), gain match, latency, sample rate and oversampling factor. */
juce::var makeMeterPayload (Processor& processor);

/** Whether a meter payload holds a level or bar reading of either side: a
    sample was published since the previous read. */
bool carriesReading (const juce::var& payload);
} // namespace torvel
