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
        clearState();
    }

    /** Clears the error histories and noise memories and reseeds the generator. */
    void clearState() noexcept
    {
        left = right = Channel {};
        generatorState = 0x3d4d1b05ull;
    }

    /** TODO: quantiser and dither; until they land the samples pass untouched
        (what 32 bits does). */
    void process (double* /*left*/, double* /*right*/, int /*n*/) noexcept {}
};
} // namespace torvel
