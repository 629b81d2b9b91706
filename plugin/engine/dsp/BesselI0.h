#pragma once

namespace torvel
{
/** Power series of the modified Bessel function of the first kind, order 0:
    term 0 is 1, term k the previous one times (x / 2k)^2. Adds terms 1 to
    lastTerm, stopping early after a term smaller than relativeStop times the
    running sum (a relativeStop of 0 always sums all of them). */
inline double besselI0Series (double x, int lastTerm, double relativeStop) noexcept
{
    auto sum = 1.0;
    auto term = 1.0;
    for (int k = 1; k <= lastTerm; ++k)
    {
        const auto ratio = x / (2.0 * k);
        term *= ratio * ratio;
        sum += term;
        if (term < relativeStop * sum)
            break;
    }
    return sum;
}
} // namespace torvel
