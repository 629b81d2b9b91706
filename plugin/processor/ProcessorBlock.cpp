// The block loop of torvel::Processor: captures the parameters once per call and
// runs the engine in sub-blocks of at most 256 samples, in double precision.
#include "Processor.h"

namespace torvel
{
void Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processSamples (buffer);
}

void Processor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processSamples (buffer);
}

template <typename Sample>
void Processor::processSamples (juce::AudioBuffer<Sample>& buffer)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    // Channels beyond the inputs may hold leftover data, so they are silenced before either early
    // return below can hand the buffer back.
    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    // Before the first prepareToPlay() the input channels pass through unchanged.
    if (! prepared.load() || numSamples == 0)
        return;

    engine.setSettings (captureSettings());

    const int channels = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    if (channels <= 0)
        return;

    // JUCE buffer operations may skip a buffer flagged as clear, so the flag must be off once
    // processed samples are written through raw pointers.
    buffer.setNotClear();
    auto* const* data = buffer.getArrayOfWritePointers();

    double* const left = subBlockLeft.data();
    double* const right = subBlockRight.data();

    for (int start = 0; start < numSamples; start += DspEngine::maxSubBlock)
    {
        // The last sub-block takes the remainder: 600 samples run as 256, 256 and 88.
        const int n = juce::jmin (numSamples - start, DspEngine::maxSubBlock);
        const Sample* inLeft = data[0] + start;
        // The engine works on a stereo pair, so a mono channel feeds both sides.
        const Sample* inRight = channels >= 2 ? data[1] + start : inLeft;

        for (int i = 0; i < n; ++i)
        {
            left[i] = (double) inLeft[i];
            right[i] = (double) inRight[i];
        }

        engine.process (left, right, n);

        // Averaging keeps the level: if both sides return 0.5, the mono output is 0.5, not 1.0.
        if (channels == 1)
        {
            for (int i = 0; i < n; ++i)
                data[0][start + i] = (Sample) ((left[i] + right[i]) * 0.5);
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                data[0][start + i] = (Sample) left[i];
                data[1][start + i] = (Sample) right[i];
            }
        }
    }
}
} // namespace torvel
