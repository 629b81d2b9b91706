#pragma once

#include "simd/Pair.h"

#include <cmath>

namespace torvel::test
{
/** The scalar library functions one lane at a time: a Pair kernel run with
    these must give its scalar formula's bits exactly. */
struct LaneByLaneMaths
{
    template <typename F>
    static lanes::Pair each (const lanes::Pair& x, F f)
    {
        return lanes::pairOf (f (lanes::leftOf (x)), f (lanes::rightOf (x)));
    }
    static lanes::Pair exp (const lanes::Pair& x) { return each (x, [] (double v) { return std::exp (v); }); }
    static lanes::Pair log1p (const lanes::Pair& x) { return each (x, [] (double v) { return std::log1p (v); }); }
    static lanes::Pair log10 (const lanes::Pair& x) { return each (x, [] (double v) { return std::log10 (v); }); }
    static lanes::Pair tanh (const lanes::Pair& x) { return each (x, [] (double v) { return std::tanh (v); }); }
    // The narrower-range forms the vector maths writes out are the library's here.
    static lanes::Pair expOfNonPositive (const lanes::Pair& x) { return exp (x); }
    static lanes::Pair log10OfNormal (const lanes::Pair& x) { return log10 (x); }
};

/** The level of the difference between two signals relative to the second, in dB. */
template <typename Signal>
double residualDecibels (const Signal& got, const Signal& expected)
{
    double error = 0.0, energy = 0.0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        error += (got[i] - expected[i]) * (got[i] - expected[i]);
        energy += expected[i] * expected[i];
    }
    return 10.0 * std::log10 (error / energy);
}
} // namespace torvel::test
