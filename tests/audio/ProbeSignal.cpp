#include "ProbeSignal.h"

#include <cmath>

namespace torvel::probe
{

namespace
{
    constexpr double twoPi = 6.283185307179586;

    struct ToneChannel
    {
        std::uint64_t hertz;
        double amplitude; // 10^(dBFS / 20)
    };

    constexpr ToneChannel toneChannels[2] = { { 1000, 0.25118864315095801 },   // -12 dBFS
                                              { 500, 0.12589254117941673 } }; // -18 dBFS

    // splitmix64's finaliser: a fixed, well-spread hash of the frame.
    std::uint64_t mix (std::uint64_t x)
    {
        x += 0x9e3779b97f4a7c15ull;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    }
}

float signalSample (SignalKind kind, int channel, std::uint32_t frame, std::uint32_t sampleRate)
{
    const int side = channel == 0 ? 0 : 1;

    if (kind == SignalKind::noise)
    {
        const auto bits = mix ((static_cast<std::uint64_t> (frame) << 1) | static_cast<std::uint64_t> (side)) >> 40;
        return static_cast<float> ((static_cast<double> (bits) / 16777216.0 - 0.5) * 0.5);
    }

    // The phase from whole cycles dropped in integers, so the tone repeats
    // exactly, sample for sample, however long the run.
    const auto& tone = toneChannels[side];
    const auto cyclePosition = (tone.hertz * frame) % sampleRate;
    return static_cast<float> (tone.amplitude * std::sin (twoPi * static_cast<double> (cyclePosition) / sampleRate));
}

} // namespace torvel::probe
