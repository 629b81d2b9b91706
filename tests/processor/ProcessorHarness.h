/*
 * Lets a test act as a host in a few lines: set parameters, prepare, run a signal, read the
 * result. Generators return whole signals in double precision, and run cuts them into blocks,
 * converts them to the wanted sample type and joins the results. The processor keeps its state
 * from one run to the next, so a second run continues where the first stopped. Output is not
 * shifted to make up for latency.
 */
#pragma once

// A processor driven the way a host drives it: parameters set through the
// parameter objects, prepared at a rate, fed a signal in host blocks.
#include "Processor.h"

#include <cmath>
#include <memory>
#include <vector>

namespace torvel::testing
{
// Both channels must have the same length; run takes the length from the left one and indexes both
// with it.
struct Stereo
{
    std::vector<double> left, right;
};

class ProcessorHarness
{
public:
    ProcessorHarness() : processor (std::make_unique<Processor>()) {}

    /** Sets a parameter in its own units (dB, %, choice index, 0/1). */
    void set (const char* id, float value)
    {
        auto* parameter = processor->apvts.getParameter (id);
        // Hosts speak in normalised values: 6 dB on the -24 to 24 range is sent as (6 + 24) / 48 =
        // 0.625.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void prepare (double rate = 48000.0)
    {
        // 512 is the largest block announced, so a blockSize passed to run should not exceed it.
        processor->prepareToPlay (rate, 512);
    }

    /** Runs a signal through in host blocks of blockSize, in place. */
    template <typename Sample = double>
    Stereo run (const Stereo& input, int blockSize = 512)
    {
        const int total = (int) input.left.size();
        Stereo output { std::vector<double> ((size_t) total), std::vector<double> ((size_t) total) };
        juce::AudioBuffer<Sample> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < total; start += blockSize)
        {
            // The last block may be shorter: 9600 samples make 18 blocks of 512 and one of 384.
            const int n = std::min (blockSize, total - start);
            // The final true lets the buffer keep its memory when it shrinks.
            buffer.setSize (2, n, false, false, true);
            for (int i = 0; i < n; ++i)
            {
                buffer.setSample (0, i, (Sample) input.left[(size_t) (start + i)]);
                buffer.setSample (1, i, (Sample) input.right[(size_t) (start + i)]);
            }
            processor->processBlock (buffer, midi);
            for (int i = 0; i < n; ++i)
            {
                output.left[(size_t) (start + i)] = (double) buffer.getSample (0, i);
                output.right[(size_t) (start + i)] = (double) buffer.getSample (1, i);
            }
        }
        return output;
    }

    Processor& operator*() { return *processor; }
    Processor* operator->() { return processor.get(); }

    std::unique_ptr<Processor> processor;
};

inline Stereo silence (int samples)
{
    return { std::vector<double> ((size_t) samples), std::vector<double> ((size_t) samples) };
}

inline Stereo constant (int samples, double value)
{
    return { std::vector<double> ((size_t) samples, value), std::vector<double> ((size_t) samples, value) };
}

inline Stereo sine (int samples, double frequencyHz, double amplitude, double rate = 48000.0)
{
    auto s = silence (samples);
    for (int i = 0; i < samples; ++i)
    {
        s.left[(size_t) i] = amplitude * std::sin (2.0 * M_PI * frequencyHz * i / rate);
        // The 0.7 radian offset makes the channels differ, so swapped or merged channels can show.
        s.right[(size_t) i] = amplitude * std::sin (2.0 * M_PI * frequencyHz * i / rate + 0.7);
    }
    return s;
}

/** Deterministic noise in [-amplitude, amplitude]. */
inline Stereo noise (int samples, double amplitude, unsigned seed = 1)
{
    auto s = silence (samples);
    // An xorshift generator stays at zero once it is there; adding 1 lets seed 0 start from 1.
    auto state = (unsigned long long) seed * 0x9e3779b97f4a7c15ull + 1;
    const auto next = [&state, amplitude]
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The shift leaves 53 bits, and dividing by 2^53 gives a value from 0 up to but not
        // including 1, which is then spread over the amplitude range.
        return amplitude * (2.0 * (double) (state >> 11) / 9007199254740992.0 - 1.0);
    };
    for (int i = 0; i < samples; ++i)
    {
        s.left[(size_t) i] = next();
        s.right[(size_t) i] = next();
    }
    return s;
}
} // namespace torvel::testing
