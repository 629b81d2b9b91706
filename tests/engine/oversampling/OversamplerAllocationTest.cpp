/*
 * Runs noise through an IIR and a FIR oversampler and two peak detectors and expects a heap
 * allocation count of zero. Preparation, filter design and the buffers come before the counting
 * scope opens, since they may allocate; the stage count then changes inside it.
 */
#include "metering/TruePeakDetector.h"
#include "oversampling/FirOversampler.h"
#include "oversampling/IirOversampler.h"

#include "AllocationCounter.h"
#include "OversamplerChecks.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
// Everything the audio thread calls, after preparation, at every factor.
TEST (OversamplerAllocation, ProcessingAndClearingNeverAllocate)
{
    IirOversampler iir;
    iir.prepare (256, 8);
    FirOversampler fir;
    fir.prepare (256);
    TruePeakDetector8x limiterDetector;
    limiterDetector.design();
    TruePeakDetector4x meterDetector;
    meterDetector.design();
    const auto x = test::noise (256, 8);
    std::vector<double> out (256);

    const torvel::testing::AllocationScope scope;
    for (int stages = 0; stages <= 3; ++stages)
    {
        // The two fields have to agree: 3 stages give a factor of 1 << 3 = 8, the same 8 that was
        // passed to prepare.
        iir.stageCount = stages;
        iir.factor = 1 << stages;
        fir.stageCount = stages;
        iir.reset();
        fir.reset();
        for (int channel = 0; channel < 2; ++channel)
        {
            iir.downsample (channel, iir.upsample (channel, x.data(), 256), out.data(), 256);
            fir.downsample (channel, fir.upsample (channel, x.data(), 256), out.data(), 256);
        }
    }
    for (auto sample : x)
        out[0] += limiterDetector.detect (sample, 0.5) + meterDetector.detect (sample, -1.0);
    limiterDetector.reset();
    EXPECT_EQ (scope.count(), 0);
}
} // namespace
} // namespace torvel
