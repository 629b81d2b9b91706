/*
 * Checks the core's control-rate divider, its curve and its sample loop. The hysteresis test calls
 * evaluate in a fixed order, since state carries over between calls; the last test runs process
 * where control values are interpolated.
 */
#include "stages/CoreModel.h"

#include <gtest/gtest.h>

#include <cmath>

using torvel::CoreModel;

TEST (CoreModel, DividerFollowsTheRunningRate)
{
    // Each n is fs / 88200 rounded down, but at least 1: 384000 / 88200 = 4.35 gives 4.
    const struct { double fs; int n; } cases[] = {
        { 44100.0, 1 }, { 88200.0, 1 }, { 96000.0, 1 }, { 176400.0, 2 }, { 192000.0, 2 },
        { 264600.0, 3 }, { 352800.0, 4 }, { 384000.0, 4 }, { 768000.0, 8 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CoreModel::dividerFor (c.fs), c.n) << c.fs;
}

TEST (CoreModel, CurveIsOddWithoutHysteresisAndRemembersWithIt)
{
    CoreModel core;
    core.prepare (48000.0, 12.0, 4.0, 0.3, 2.03451, 0.0, 0.0, false);
    EXPECT_NEAR (core.evaluate (0.7), -core.evaluate (-0.7), 1e-15);
    EXPECT_DOUBLE_EQ (core.evaluate (0.7), -0.3 * 2.03451 * (0.7 - 0.7 / std::sqrt (1.49)));

    // With the curve's weight at 0, evaluate (0.0) returns only what the operators still hold.
    core.prepare (48000.0, 12.0, 4.0, 0.3, 0.0, 0.19, 0.0, false);
    core.evaluate (2.0);
    const double afterRise = core.evaluate (0.0);
    core.evaluate (-2.0);
    const double afterFall = core.evaluate (0.0);
    EXPECT_LT (afterRise, 0.0); // operators hold positive values: -scale * weight * H
    EXPECT_NEAR (afterRise, -afterFall, 1e-15);
}

TEST (CoreModel, InterpolatesBetweenControlRateValuesAndSilenceStaysZero)
{
    CoreModel core;
    core.prepare (384000.0, 12.0, 4.0, 0.35, 1.24486, 0.1182, 0.02222, false);
    ASSERT_EQ (core.divider, 4);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (core.process (0.0), 0.0);

    // A steady 1 kHz tone: the interpolated curve never jumps between control points.
    double last = 0.0, largestStep = 0.0;
    for (int i = 0; i < 38400; ++i)
    {
        const double y = core.process (0.8 * std::sin (2.0 * 3.141592653589793 * 1000.0 * i / 384000.0));
        ASSERT_TRUE (std::isfinite (y));
        if (i > 0)
            largestStep = std::fmax (largestStep, std::abs (y - last));
        last = y;
    }
    // The input itself moves by up to 0.8 * 2 pi * 1000 / 384000 = 0.013 a sample, so this bound
    // is far tighter.
    EXPECT_LT (largestStep, 1e-3);
}
