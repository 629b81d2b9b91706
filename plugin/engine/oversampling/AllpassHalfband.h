#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace torvel
{
/** One first-order allpass section, H(z) = (a + z^-1) / (1 + a z^-1), in direct form I. */
struct AllpassSection
{
    double a = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

/** Up to ten first-order allpass sections in series; with none it passes its input. */
struct AllpassChain
{
    static constexpr int maxSections = 10;

    std::array<AllpassSection, maxSections> sections {};
    int32_t sectionCount = 0;

    double process (double x) noexcept
    {
        for (int32_t i = 0; i < sectionCount; ++i)
        {
            auto& s = sections[(size_t) i];
            auto y = (x - s.y1) * s.a + s.x1;
            // A decaying recursion would otherwise end in denormals.
            y = std::abs (y) < 1.0e-30 ? 0.0 : y;
            s.x1 = x;
            s.y1 = y;
            x = y;
        }
        return x;
    }

    /** Runs count samples, read from input with stride inStride and written to
        output with stride outStride (output may be input). Same results as
        process() sample by sample, except that states below 1e-30 are flushed
        to 0 only when stored back at the end of the block. */
    void processBlock (const double* input, int inStride, double* output, int outStride, int count) noexcept;

    void clear() noexcept
    {
        for (auto& s : sections)
            s.x1 = s.y1 = 0.0;
    }

private:
    template <int N>
    void processSections (const double* input, int inStride, double* output, int outStride, int count) noexcept;
};

template <int N>
void AllpassChain::processSections (const double* input, int inStride, double* output, int outStride, int count) noexcept
{
    // Skewed evaluation: step k runs section i on sample k - i, from the last
    // section to the first, so section i takes section i - 1's output of the
    // step before. The N sections of one step are independent and overlap in
    // the pipeline instead of waiting on each other; the arithmetic per sample
    // is the same as process().
    std::array<double, (size_t) N> a {}, x1 {}, y1 {};
    for (size_t i = 0; i < (size_t) N; ++i)
    {
        a[i] = sections[i].a;
        x1[i] = sections[i].x1;
        y1[i] = sections[i].y1;
    }

    auto run = [&] (int i, int n)
    {
        const auto x = i == 0 ? input[n * inStride] : y1[(size_t) i - 1];
        const auto y = (x - y1[(size_t) i]) * a[(size_t) i] + x1[(size_t) i];
        x1[(size_t) i] = x;
        y1[(size_t) i] = y;
        if (i == N - 1)
            output[n * outStride] = y;
    };

    for (int step = 0; step < count + N - 1; ++step)
    {
        if (step >= N - 1 && step < count)
        {
            for (int i = N - 1; i >= 0; --i)
                run (i, step - i);
        }
        else
        {
            for (int i = N - 1; i >= 0; --i)
                if (step - i >= 0 && step - i < count)
                    run (i, step - i);
        }
    }

    for (size_t i = 0; i < (size_t) N; ++i)
    {
        sections[i].x1 = std::abs (x1[i]) < 1.0e-30 ? 0.0 : x1[i];
        sections[i].y1 = std::abs (y1[i]) < 1.0e-30 ? 0.0 : y1[i];
    }
}

inline void AllpassChain::processBlock (const double* input, int inStride, double* output, int outStride, int count) noexcept
{
    switch (sectionCount)
    {
        case 1: processSections<1> (input, inStride, output, outStride, count); return;
        case 2: processSections<2> (input, inStride, output, outStride, count); return;
        case 3: processSections<3> (input, inStride, output, outStride, count); return;
        case 4: processSections<4> (input, inStride, output, outStride, count); return;
        case 5: processSections<5> (input, inStride, output, outStride, count); return;
        case 6: processSections<6> (input, inStride, output, outStride, count); return;
        case 7: processSections<7> (input, inStride, output, outStride, count); return;
        case 8: processSections<8> (input, inStride, output, outStride, count); return;
        case 9: processSections<9> (input, inStride, output, outStride, count); return;
        case 10: processSections<10> (input, inStride, output, outStride, count); return;
        default:
            for (int n = 0; n < count; ++n)
                output[n * outStride] = input[n * inStride];
            return;
    }
}

/** One 2x stage of one channel and direction: two allpass chains whose outputs
    are the two polyphase branches of an elliptic-type halfband low-pass. */
struct AllpassHalfband
{
    AllpassChain pathA;
    AllpassChain pathB;

    void clear() noexcept
    {
        pathA.clear();
        pathB.clear();
    }
};
} // namespace torvel
