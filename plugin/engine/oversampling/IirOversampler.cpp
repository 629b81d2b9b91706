#include "IirOversampler.h"

#include "OversamplerCascade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvel
{
namespace
{
struct StageDesign
{
    int coefficientCount;
    double transition;
};

// Stage 0 sits next to the audio band and needs the steep transition; the
// later stages only have to reject images of an already halved band.
constexpr std::array<StageDesign, IirOversampler::maxStages> stageDesigns { {
    { 18, 0.0075 },
    { 6, 0.14 },
    { 5, 0.19 },
} };

constexpr int maxSeriesTerms = 200;

// Adds terms until one is no larger than 1e-100 (that term included).
template <typename Term>
double sumSeries (int first, Term term)
{
    auto sum = 0.0;
    for (int j = first; j < maxSeriesTerms; ++j)
    {
        auto t = term (j);
        sum += t;
        if (std::abs (t) <= 1.0e-100)
            break;
    }
    return sum;
}

// Even outputs come from path A, odd ones from path B.
void upsampleStage (AllpassHalfband& stage, const double* input, double* output, int count) noexcept
{
    stage.processPaths ({ input, 1, output, 2 }, { input, 1, output + 1, 2 }, count);
}

// The later sample of each pair goes through path A, the earlier through path B,
// each in its own slot; then pair i becomes sample i (never ahead of the reads).
void downsampleStage (AllpassHalfband& stage, double* work, int count) noexcept
{
    stage.processPaths ({ work + 1, 2, work + 1, 2 }, { work, 2, work, 2 }, count);
    for (int i = 0; i < count; ++i)
        work[i] = 0.5 * (work[2 * i + 1] + work[2 * i]);
}
} // namespace

void designPolyphaseIirHalfband (int n, double transition, double* coefficients)
{
    const auto pi = std::numbers::pi;
    const auto k = std::pow (std::tan ((1.0 - 2.0 * transition) * pi / 4.0), 2.0);
    const auto m = std::pow (1.0 - k * k, 0.25);
    const auto e = (1.0 - m) / (2.0 * (1.0 + m));
    const auto e4 = std::pow (e, 4.0);
    const auto q = (((150.0 * e4 + 15.0) * e4 + 2.0) * e4 + 1.0) * e;
    const auto order = 2 * n + 1;

    for (int i = 0; i < n; ++i)
    {
        const auto c = (double) (i + 1);
        auto numerator = sumSeries (0, [&] (int j)
        {
            auto sign = (j % 2 == 0) ? 1.0 : -1.0;
            return sign * std::pow (q, (double) (j * (j + 1))) * std::sin ((2 * j + 1) * c * pi / order);
        });
        auto denominator = sumSeries (1, [&] (int j)
        {
            auto sign = (j % 2 == 0) ? 1.0 : -1.0;
            return sign * std::pow (q, (double) (j * j)) * std::cos (2 * j * c * pi / order);
        });
        auto w = numerator * std::pow (q, 0.25) / (denominator + 0.5);
        auto v = w * w;
        auto x = std::sqrt ((1.0 - v * k) * (1.0 - v / k)) / (1.0 + v);
        coefficients[i] = (1.0 - x) / (1.0 + x);
    }
}

void IirOversampler::prepare (int newMaxBlock, int newMaxFactor)
{
    stageCount = newMaxFactor >= 8 ? 3 : (newMaxFactor >= 4 ? 2 : 1);
    factor = 1 << stageCount;

    for (size_t s = 0; s < (size_t) maxStages; ++s)
    {
        std::array<double, 2 * AllpassChain::maxSections> coefficients {};
        const auto n = stageDesigns[s].coefficientCount;
        designPolyphaseIirHalfband (n, stageDesigns[s].transition, coefficients.data());

        for (auto& group : groups)
        {
            auto& stage = group[s];
            stage.pathA.sectionCount = (n + 1) / 2;
            stage.pathB.sectionCount = n / 2;
            // Even-indexed coefficients go to path A, odd-indexed to path B.
            for (int i = 0; i < n; ++i)
            {
                auto& path = (i % 2 == 0) ? stage.pathA : stage.pathB;
                path.sections[(size_t) (i / 2)].a = coefficients[(size_t) i];
            }
        }
    }
    reset();

    maxBlock = std::max (0, newMaxBlock);
    const auto size = (size_t) maxBlock * (size_t) largestFactor;
    for (auto& buffer : outputBuffers)
        buffer.assign (size, 0.0);
    scratch.assign (size, 0.0);
}

double* IirOversampler::upsample (int channel, const double* input, int n) noexcept
{
    return cascade::upsampleChannel (*this, channel, input, n,
                                     [] (AllpassHalfband& stage, const double* in, double* out, int count)
                                     { upsampleStage (stage, in, out, count); });
}

void IirOversampler::downsample (int channel, const double* input, double* output, int n) noexcept
{
    cascade::downsampleChannel (*this, channel, input, output, n,
                                [] (AllpassHalfband& stage, double* work, int count) { downsampleStage (stage, work, count); });
}

void IirOversampler::reset() noexcept
{
    for (auto& group : groups)
        for (auto& stage : group)
            stage.clear();
}

void IirOversampler::release()
{
    for (auto& buffer : outputBuffers)
        std::vector<double>().swap (buffer);
    std::vector<double>().swap (scratch);
    maxBlock = 0;
}
} // namespace torvel
