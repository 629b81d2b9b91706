/*
 * Runs four inputs at once, each through two parallel chains of sections whose coefficients come
 * from two pole tables. design() has to set the coefficients for the rate before processFour() is
 * called, which hands the block to the kernel chosen for the processor. The SSE2 kernel takes the
 * sections in passes of two: the first pass reads the inputs and fills xy, and the later ones
 * rework xy in place.
 */
#include "HilbertPair.h"

#include <cmath>

namespace torvel
{
namespace
{
constexpr double polesX[HilbertPair::sections] { 10.530618574832985, 93.06025758463686, 822.3432930036643,
                                                 7267.132126283909, 64220.43702468255, 567509.8633150746 };
constexpr double polesY[HilbertPair::sections] { 31.304085837430133, 276.6360827045028, 2444.5989074643617,
                                                 21602.847723144852, 190908.30237334454, 1687035.254977719 };

} // namespace

void HilbertPair::design (double fs) noexcept
{
    for (int i = 0; i < sections; ++i)
    {
        // The bilinear transform of a pole: at 48 kHz, 10.53 gives (10.53 - 96000) / (10.53 +
        // 96000), about -0.99978. Positive poles and a positive rate keep the result between -1
        // and 1.
        coefficient[i][0] = (polesX[i] - 2.0 * fs) / (polesX[i] + 2.0 * fs);
        coefficient[i][1] = (polesY[i] - 2.0 * fs) / (polesY[i] + 2.0 * fs);
    }
}

void HilbertPair::clear() noexcept
{
    for (int i = 0; i < sections; ++i)
        in[i][0] = in[i][1] = out[i][0] = out[i][1] = 0.0;
}

namespace
{
/** Sections i and i + 1 of the four pairs over the block: eight recursions in
    flight, the block read and written once for both. The first two sections
    take the plain inputs, broadcast to both chains of their pair. */
template <bool First>
void twoSections (HilbertPair* const pairs[4], const double* const x[4], lanes::Pair* const xy[4], int n, int i) noexcept
{
    using lanes::Pair;
    // State lives in these locals during the block and is stored at the end, so the four pairs
    // must be distinct objects, or the last one stored would overwrite the others.
    Pair c[4][2], last[4][2], previous[4][2];
    for (int p = 0; p < 4; ++p)
        for (int s = 0; s < 2; ++s)
        {
            c[p][s] = Pair::load_aligned (pairs[p]->coefficient[i + s]);
            last[p][s] = Pair::load_aligned (pairs[p]->in[i + s]);
            previous[p][s] = Pair::load_aligned (pairs[p]->out[i + s]);
        }
    for (int k = 0; k < n; ++k)
        for (int p = 0; p < 4; ++p)
            xy[p][k] = HilbertPair::sectionsOnce (First ? Pair (x[p][k]) : xy[p][k], c[p], last[p], previous[p]);
    for (int p = 0; p < 4; ++p)
        for (int s = 0; s < 2; ++s)
        {
            last[p][s].store_aligned (pairs[p]->in[i + s]);
            previous[p][s].store_aligned (pairs[p]->out[i + s]);
        }
}

void sse2Four (HilbertPair* const pairs[4], const double* const x[4], lanes::Pair* const xy[4], int n) noexcept
{
    // With an odd number of sections the last pass would read and write one section past the
    // arrays.
    static_assert (HilbertPair::sections % 2 == 0, "the sections run two at a time");
    twoSections<true> (pairs, x, xy, n, 0);
    for (int i = 2; i < HilbertPair::sections; i += 2)
        twoSections<false> (pairs, x, xy, n, i);
}

const HilbertPair::FourKernel chosenFour = widestKernel (&avx2HilbertFour, &sse2HilbertFour);
} // namespace

HilbertPair::FourKernel sse2HilbertFour() noexcept
{
    return &sse2Four;
}

void HilbertPair::processFour (HilbertPair* const pairs[4], const double* const x[4], lanes::Pair* const xy[4], int n) noexcept
{
    chosenFour (pairs, x, xy, n);
}

std::vector<HilbertPair::FourKernels> HilbertPair::fourKernels()
{
    return kernelChoices (&avx2HilbertFour, &sse2HilbertFour);
}
} // namespace torvel
