#pragma once

namespace torvel::lanes
{
/** How far from 0 lnCoshSeries() holds: within 1e-16 of ln cosh x for
    |x| <= 0.5 (checked against 40-digit arithmetic over the whole range). */
constexpr double lnCoshSeriesReach = 0.5;

/** ln cosh x by the first fourteen terms of its Taylor series, the sum over
    n of 2^2n (2^2n - 1) |B_2n| / (2n (2n)!) x^2n with alternating signs
    (B the Bernoulli numbers), for |x| <= lnCoshSeriesReach only. Near 0 the
    antialiased curves take ln cosh of one sample at a time, where the
    exp/log1p form costs two library calls and three divisions; this costs
    eighteen multiplications and thirteen additions. V: double or a vector of
    them. Always in line: a call inside a sample loop spills every vector register. */
template <typename V>
[[gnu::always_inline]] inline V lnCoshSeries (const V& x) noexcept
{
    constexpr double terms[] { 0.5, // 1/2
                               -0.08333333333333333, // -1/12
                               0.022222222222222223, // 1/45
                               -0.006746031746031746, // -17/2520
                               0.0021869488536155205, // 31/14175
                               -0.0007386029608251831, // -691/935550
                               0.0002565805740408915, // 10922/42567525
                               -9.09896491907074e-05, // -929569/10216206000
                               3.277930227475478e-05, // 3202291/97692469875
                               -1.1956455712177625e-05, // -221930581/18561569276250
                               4.405244525877023e-06, // 9444233042/2143861251406875
                               -1.6365968284715348e-06, // -56963745931/34806217964017500
                               6.122655795895756e-07, // 29435334228302/48076088562799171875
                               -2.3041747198769394e-07 }; // -2093660879252671/9086380738369043484375
    // Estrin's scheme: the terms summed in pairs, the pairs in pairs and so
    // on, so that the sum is five steps deep rather than fourteen.
    const V z = x * x, z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    V pairs[7];
    for (int j = 0; j < 7; ++j)
        pairs[j] = V (terms[2 * j]) + V (terms[2 * j + 1]) * z;
    const V low = (pairs[0] + pairs[1] * z2) + (pairs[2] + pairs[3] * z2) * z4;
    const V high = (pairs[4] + pairs[5] * z2) + pairs[6] * z4;
    return (low + high * z8) * z;
}
} // namespace torvel::lanes
