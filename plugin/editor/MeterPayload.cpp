#include "MeterPayload.h"

#include "PageState.h"

namespace torvel
{
namespace
{
    juce::var decibelsOrNull (float dB)
    {
        return dB <= -199.0f ? juce::var() : juce::var (roundToDecimals (dB, 2));
    }
}

juce::var makeMeterSide (MeterSideAtomics& meter)
{
    auto* side = new juce::DynamicObject();
    side->setProperty ("level", decibelsOrNull (meter.level.exchange (-200.0f)));
    side->setProperty ("bar", decibelsOrNull (meter.bar.exchange (-200.0f)));
    side->setProperty ("truePeak", decibelsOrNull (meter.truePeak.load()));
    side->setProperty ("lufs", decibelsOrNull (meter.lufs.load()));
    return side;
}

juce::var makeMeterPayload (Processor& processor)
{
    auto meters = meterAccess (processor);
    auto* payload = new juce::DynamicObject();
    payload->setProperty ("input", makeMeterSide (meters.input));
    payload->setProperty ("output", makeMeterSide (meters.output));
    payload->setProperty ("elop", roundToDecimals (meters.elop.load(), 2));
    payload->setProperty ("fet", roundToDecimals (meters.fet.load(), 2));
    payload->setProperty ("elopNeedle", roundToDecimals (meters.elopNeedle.load(), 3));
    payload->setProperty ("fetNeedle", roundToDecimals (meters.fetNeedle.load(), 3));
    payload->setProperty ("ceiling", roundToDecimals (meters.ceiling.exchange (0.0f), 2));
    payload->setProperty ("gainMatch", roundToDecimals (meters.gainMatch.load(), 2));
    payload->setProperty ("latency", processor.getLatencySamples());
    payload->setProperty ("rate", processor.getSampleRate());
    payload->setProperty ("factor", meters.factor);
    return payload;
}
} // namespace torvel
