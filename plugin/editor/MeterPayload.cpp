/*
 * Builds the object the page draws its meters from, reading a MeterView and rounding each value.
 * Building consumes: the take calls start a new interval, so a second payload made straight after
 * the first lacks the peaks the first one took. The check for readings looks at the finished
 * payload instead of the meters, and so uses up nothing.
 */
#include "MeterPayload.h"

#include "PageState.h"

namespace torvel
{
namespace
{
    juce::var decibelsOrNull (float dB)
    {
        // The test runs before rounding: the reset value -200 becomes null, while -198.996 passes
        // and goes out as -199.
        return dB <= -199.0f ? juce::var() : juce::var (roundToDecimals (dB, 2));
    }
}

juce::var makeMeterSide (MeterView::Side meter)
{
    auto* side = new juce::DynamicObject();
    side->setProperty ("level", decibelsOrNull (meter.takeLevel()));
    side->setProperty ("bar", decibelsOrNull (meter.takeBar()));
    side->setProperty ("truePeak", decibelsOrNull (meter.truePeak()));
    side->setProperty ("lufs", decibelsOrNull (meter.lufs()));
    return side;
}

juce::var makeMeterPayload (Processor& processor)
{
    auto meters = processor.meterView();
    auto* payload = new juce::DynamicObject();
    payload->setProperty ("input", makeMeterSide (meters.input()));
    payload->setProperty ("output", makeMeterSide (meters.output()));
    payload->setProperty ("elop", roundToDecimals (meters.elop(), 2));
    payload->setProperty ("fet", roundToDecimals (meters.fet(), 2));
    payload->setProperty ("elopNeedle", roundToDecimals (meters.elopNeedle(), 3));
    payload->setProperty ("fetNeedle", roundToDecimals (meters.fetNeedle(), 3));
    payload->setProperty ("ceiling", roundToDecimals (meters.takeCeiling(), 2));
    payload->setProperty ("gainMatch", roundToDecimals (meters.gainMatch(), 2));
    payload->setProperty ("latency", processor.getLatencySamples());
    payload->setProperty ("rate", processor.getSampleRate());
    payload->setProperty ("factor", meters.factor());
    return payload;
}

bool carriesReading (const juce::var& payload)
{
    // Only level and bar tell: truePeak and lufs are not taken by reading and can stay non-null
    // with nothing new published.
    for (const auto* side : { "input", "output" })
        for (const auto* reading : { "level", "bar" })
            if (! payload[side][reading].isVoid())
                return true;

    return false;
}
} // namespace torvel
