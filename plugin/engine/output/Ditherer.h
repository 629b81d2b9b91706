#pragma once

#include <array>
#include <cstdint>

namespace torvel
{
/** Bit-depth reduction to 16 or 24 bits with no dither, TPDF, high-passed or
    noise-shaped dither; 32 bits leaves the samples untouched. */
struct Ditherer
{
    struct Channel
    {
        std::array<double, 9> errorHistory {};
        int32_t historyIndex = 0;
        double previousNoise = 0.5;
    };

    Channel left, right;
    uint64_t generatorState = 0x9e3779b97f4a7c15ull;
    double sampleRate = 48000.0;
    int32_t bits = 32;
    int32_t dither = 0; // 0 None, 1 TPDF, 2 HP Shaped, 3 noise-shaped

    /** Stores the rate and clears the state. */
    void prepare (double fs) noexcept
    {
        sampleRate = fs;
        reset();
    }

    /** Clears the error histories and noise memories and reseeds the generator. */
    void reset() noexcept
    {
        left = right = Channel {};
        generatorState = 0x3d4d1b05ull;
    }

    /** Quantises both channels in place to bits (left first, then right);
        32 bits leaves them untouched and draws no noise. */
    void process (double* leftSamples, double* rightSamples, int n) noexcept;

    /** The next uniform value in [0, 1) of the shared xorshift64 generator. */
    double nextUniform() noexcept
    {
        generatorState ^= generatorState << 13;
        generatorState ^= generatorState >> 7;
        generatorState ^= generatorState << 17;
        return (double) (generatorState >> 11) * 0x1.0p-53;
    }

private:
    void processTpdf (double* samples, int n, double step) noexcept;
    void processHighPassed (Channel& channel, double* samples, int n, double step, int mode) noexcept;
};
} // namespace torvel
