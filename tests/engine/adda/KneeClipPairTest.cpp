// The knee clip's antialiased residuals with both channels in one vector
// against the scalar ones, bit for bit, on paths that visit every zone, cross
// between them and through zero, and take steps too small to divide by.

#include "adda/KneeClip.h"
#include "adda/KneeClipPair.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using torvel::lanes::Pair;
using torvel::lanes::pairOf;

constexpr double knee = 0.5;

/** A path through the straight part (|z| <= 0.5), the knee (0.5..1.5) and the
    flat part, with steps within a zone, across zones, across zero and below
    1e-5; the right channel takes it reversed and scaled, so the two lanes are
    mostly in different zones. */
std::vector<double> path()
{
    std::vector<double> z { 0.0, 0.1, 0.3, 0.5, 0.6, 0.9, 1.2, 1.5, 1.7, 2.4, 1.9, 1.0, 0.7, -0.2, -0.8, -1.3, -2.0, 2.0,
                            -0.6, 0.6, 1.4999999, 1.5000001, 1.5000004, 0.8, 0.800003, 0.800006, 0.3, 0.300002, -1.1, -1.1 };
    for (int i = 0; i < 200; ++i)
        z.push_back (2.2 * std::sin (0.37 * i) * std::cos (0.011 * i));
    return z;
}

TEST (KneeClipPair, FirstAndSecondOrderGiveTheScalarBits)
{
    const auto left = path();
    std::vector<double> right (left.rbegin(), left.rend());
    for (auto& z : right)
        z *= 0.8;

    torvel::KneeClip::FirstOrder firstLeft, firstRight;
    torvel::KneeClip::SecondOrder secondLeft, secondRight;
    torvel::lanes::PairKneeClipFirstOrder first (firstLeft, firstRight);
    torvel::lanes::PairKneeClipSecondOrder second (secondLeft, secondRight);
    const torvel::lanes::PairKneeClip curve (knee);
    for (size_t i = 0; i < left.size(); ++i)
    {
        const Pair z = pairOf (left[i], right[i]);
        const Pair y1 = first.process (z, curve), y2 = second.process (z, curve);
        ASSERT_EQ (torvel::lanes::leftOf (y1), firstLeft.process (left[i], knee)) << i;
        ASSERT_EQ (torvel::lanes::rightOf (y1), firstRight.process (right[i], knee)) << i;
        ASSERT_EQ (torvel::lanes::leftOf (y2), secondLeft.process (left[i], knee)) << i;
        ASSERT_EQ (torvel::lanes::rightOf (y2), secondRight.process (right[i], knee)) << i;
    }
}
} // namespace
