/*
 * Runs blocks of one or two channels through up to three cascaded 2x allpass stages, upwards or
 * downwards. prepare() comes first: until then stageCount and maxBlock are 0 and calls process no
 * samples. It designs each stage once and copies the coefficients into all four groups, while each
 * group keeps its own filter state, so channels and directions stay independent. The public calls
 * clamp their arguments and hand over to raise() or lower(), which walk the stages in opposite
 * orders. Both directions share the scratch buffers, so calls on one object must not overlap in
 * time.
 */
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
    // Split between the two paths, so at most 2 * AllpassChain::maxSections.
    int coefficientCount;
    // Fraction of the stage's higher rate. With a 48 kHz base, stage 0 runs at 96 kHz and its
    // passband ends at (0.25 - 0.00375) * 96 = 23.64 kHz.
    double transition;
};

// Stage 0 sits next to the audio band and needs the steep transition; the
// later stages only have to reject images of an already halved band.
constexpr std::array<StageDesign, IirOversampler::maxStages> stageDesigns { {
    { 18, 0.0075 },
    { 6, 0.14 },
    { 5, 0.19 },
} };

// Bounds the loop even if a term is NaN, which never passes the size test.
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
// Factor 1: the samples as they are, bit for bit.
void copyThrough (bool stereo, const double* inLeft, const double* inRight, double* outLeft, double* outRight,
                  int n) noexcept
{
    std::copy (inLeft, inLeft + n, outLeft);
    if (stereo)
        std::copy (inRight, inRight + n, outRight);
}
} // namespace

void designPolyphaseIirHalfband (int n, double transition, double* coefficients)
{
    const auto pi = std::numbers::pi;
    // Needs 0 < transition < 0.5. A narrower transition moves k towards 1 and raises q, so the
    // series below decay more slowly; 0.0075 gives k of about 0.954 and q of about 0.146.
    const auto k = std::pow (std::tan ((1.0 - 2.0 * transition) * pi / 4.0), 2.0);
    const auto m = std::pow (1.0 - k * k, 0.25);
    const auto e = (1.0 - m) / (2.0 * (1.0 + m));
    const auto e4 = std::pow (e, 4.0);
    // The elliptic nome as a truncated power series, e + 2e^5 + 15e^9 + 150e^13, in Horner form.
    const auto q = (((150.0 * e4 + 15.0) * e4 + 2.0) * e4 + 1.0) * e;
    const auto order = 2 * n + 1;

    for (int i = 0; i < n; ++i)
    {
        const auto c = (double) (i + 1);
        // Terms shrink as q^(j(j+1)), so few are needed: with q near 0.146 the sum ends at j = 11,
        // where the power is about 1e-110.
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
        // The 0.5 is half of the theta series' constant term; the factor 2 common to numerator and
        // denominator is cancelled, which is why the second sum starts at j = 1.
        auto w = numerator * std::pow (q, 0.25) / (denominator + 0.5);
        auto v = w * w;
        auto x = std::sqrt ((1.0 - v * k) * (1.0 - v / k)) / (1.0 + v);
        coefficients[i] = (1.0 - x) / (1.0 + x);
    }
}

void IirOversampler::prepare (int newMaxBlock, int newMaxFactor)
{
    // Rounds down to a supported factor: 6 gives two stages and factor 4. Even a request for 1
    // gives one stage.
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
            // Path A takes the extra section of an odd count: 5 gives 3 and 2. The kernel masks
            // only the last section, so the counts may differ by at most one.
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
    // Runs after the design is stored, so it relies on clear() leaving coefficients and section
    // counts alone.
    reset();

    // Sized for factor 8 whatever factor is in use: a block of 512 gives 4096 doubles per buffer.
    maxBlock = std::max (0, newMaxBlock);
    const auto size = (size_t) maxBlock * (size_t) largestFactor;
    for (auto* buffer : { &outputBuffers[0], &outputBuffers[1], &scratch, &scratchRight })
        buffer->assign (size, 0.0);
}

double* IirOversampler::upsample (int channel, const double* input, int n) noexcept
{
    const auto c = (size_t) cascade::checkedChannel (channel);
    raise (groups[2 * c], nullptr, input, nullptr, outputBuffers[c].data(), nullptr, scratch.data(), nullptr,
           cascade::checkedCount (n, maxBlock));
    return outputBuffers[c].data();
}

std::array<double*, 2> IirOversampler::upsampleBoth (const double* left, const double* right, int n) noexcept
{
    // The kernel reads the section counts from the left group alone, which holds because prepare()
    // gives every group the same design.
    raise (groups[0], &groups[2], left, right, outputBuffers[0].data(), outputBuffers[1].data(), scratch.data(),
           scratchRight.data(), cascade::checkedCount (n, maxBlock));
    return { outputBuffers[0].data(), outputBuffers[1].data() };
}

void IirOversampler::downsample (int channel, const double* input, double* output, int n) noexcept
{
    const auto c = (size_t) cascade::checkedChannel (channel);
    // Intermediate results go to scratch, so the input block is left unmodified when output is a
    // separate buffer.
    lower (groups[2 * c + 1], nullptr, input, nullptr, output, nullptr, scratch.data(), nullptr,
           cascade::checkedCount (n, maxBlock));
}

void IirOversampler::downsampleBoth (const double* inLeft, const double* inRight, double* outLeft, double* outRight,
                                     int n) noexcept
{
    lower (groups[1], &groups[3], inLeft, inRight, outLeft, outRight, scratch.data(), scratchRight.data(),
           cascade::checkedCount (n, maxBlock));
}

void IirOversampler::raise (Stages& left, Stages* right, const double* inLeft, const double* inRight, double* outLeft,
                            double* outRight, double* scratchLeft, double* scratchRight, int n) noexcept
{
    if (stageCount == 0)
        return copyThrough (right != nullptr, inLeft, inRight, outLeft, outRight, n);

    // Alternate between the scratch and the output buffers so that the last
    // stage writes the output; no stage writes over what it still reads.
    for (int s = 0, m = n; s < stageCount; ++s, m *= 2)
    {
        // Counts back from the last stage: three stages write output, scratch, output; two write
        // scratch, output.
        const bool toOutput = (stageCount - 1 - s) % 2 == 0;
        double* dstLeft = toOutput ? outLeft : scratchLeft;
        double* dstRight = toOutput ? outRight : scratchRight;
        kernels->up (left[(size_t) s], right != nullptr ? &(*right)[(size_t) s] : nullptr, inLeft, inRight, dstLeft,
                     dstRight, m);
        inLeft = dstLeft;
        inRight = dstRight;
    }
}

void IirOversampler::lower (Stages& left, Stages* right, const double* inLeft, const double* inRight, double* outLeft,
                            double* outRight, double* scratchLeft, double* scratchRight, int n) noexcept
{
    // Must return before the loop, whose shift by stageCount - 1 would otherwise be negative.
    if (stageCount == 0)
        return copyThrough (right != nullptr, inLeft, inRight, outLeft, outRight, n);

    // The first stage reads the input; the rest work in place (each writes
    // behind its reads), the last one into the output.
    for (int s = stageCount - 1, m = n << (stageCount - 1); s >= 0; --s, m /= 2)
    {
        // For n = 64 and three stages, m runs 256, 128, 64, each stage reading 2m samples and
        // writing m. In place works because the kernel loads samples 2k and 2k + 1 before it
        // writes any index up to k.
        double* dstLeft = s == 0 ? outLeft : scratchLeft;
        double* dstRight = s == 0 ? outRight : scratchRight;
        kernels->down (left[(size_t) s], right != nullptr ? &(*right)[(size_t) s] : nullptr, inLeft, inRight, dstLeft,
                       dstRight, m);
        inLeft = dstLeft;
        inRight = dstRight;
    }
}

void IirOversampler::reset() noexcept
{
    for (auto& group : groups)
        for (auto& stage : group)
            stage.clear();
}

void IirOversampler::release()
{
    // Swapping with an empty vector gives up the capacity, which clear() would keep.
    for (auto* buffer : { &outputBuffers[0], &outputBuffers[1], &scratch, &scratchRight })
        std::vector<double>().swap (*buffer);
    // Makes checkedCount() clamp later calls to zero samples, so none touches the freed buffers
    // until prepare() runs again.
    maxBlock = 0;
}
} // namespace torvel
