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
        coefficient[i][0] = (polesX[i] - 2.0 * fs) / (polesX[i] + 2.0 * fs);
        coefficient[i][1] = (polesY[i] - 2.0 * fs) / (polesY[i] + 2.0 * fs);
    }
}

void HilbertPair::clear() noexcept
{
    for (int i = 0; i < sections; ++i)
        in[i][0] = in[i][1] = out[i][0] = out[i][1] = 0.0;
}

void HilbertPair::processFour (HilbertPair* const pairs[4], const double* const x[4], lanes::Pair* const xy[4], int n) noexcept
{
    using lanes::Pair;
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < n; ++k)
            xy[p][k] = Pair (x[p][k]);

    for (int i = 0; i < sections; ++i)
    {
        Pair coefficients[4], last[4], previous[4];
        for (int p = 0; p < 4; ++p)
        {
            coefficients[p] = Pair::load_aligned (pairs[p]->coefficient[i]);
            last[p] = Pair::load_aligned (pairs[p]->in[i]);
            previous[p] = Pair::load_aligned (pairs[p]->out[i]);
        }
        for (int k = 0; k < n; ++k)
            for (int p = 0; p < 4; ++p)
            {
                const Pair a = xy[p][k];
                const Pair y = lanes::flushed (coefficients[p] * (a - previous[p]) + last[p]);
                last[p] = a;
                previous[p] = y;
                xy[p][k] = y;
            }
        for (int p = 0; p < 4; ++p)
        {
            last[p].store_aligned (pairs[p]->in[i]);
            previous[p].store_aligned (pairs[p]->out[i]);
        }
    }
}
} // namespace torvel
