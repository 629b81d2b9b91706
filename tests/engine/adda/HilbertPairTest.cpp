/*
 * Checks that running four Hilbert pairs side by side gives exactly the bits of running each
 * alone. Every available kernel goes through the same test, with one set of pairs processed in
 * blocks and an identically designed set stepped sample by sample. Both sets keep their state
 * across blocks, so an error in saving or restoring it shows up in a later comparison.
 */
#include "adda/HilbertPair.h"

#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using torvel::HilbertPair;
using torvel::lanes::Pair;

TEST (HilbertPair, FourSideBySideGiveEachPairsSampleBySampleBits)
{
    // processFour() (the widest kernel) and each instruction set's kernel by name.
    auto kernels = HilbertPair::fourKernels();
    // The default entry point joins the list under its own label, so it is held to the same check
    // as the named kernels.
    kernels.insert (kernels.begin(), { "chosen", &HilbertPair::processFour });
    for (const auto& kernel : kernels)
    {
        SCOPED_TRACE (kernel.instructionSet);
        // Four pairs at different rates, one of them fed values that the sections
        // flush to zero; blocks of several lengths, each continuing the state.
        const double rates[4] { 44100.0, 48000.0, 96000.0, 384000.0 };
        std::vector<double> inputs[4] { torvel::test::noise (1, 1.0, 700), torvel::test::noise (2, 0.01, 700),
                                        torvel::test::noise (3, 1.0e-29, 700), torvel::test::noise (4, 4.0, 700) };
        // The filters still hold energy at sample 300, so this also compares how their state
        // decays once the input is zero.
        std::fill (inputs[3].begin() + 300, inputs[3].end(), 0.0); // a tail of exact silence

        HilbertPair blockwise[4], reference[4];
        for (int p = 0; p < 4; ++p)
        {
            blockwise[p].design (rates[p]);
            reference[p].design (rates[p]);
        }

        // The lengths add up to 277 and repeat until 700 samples are used; the last block is cut
        // from 64 to 63. Odd and very short blocks exercise the kernels' remainders.
        const int lengths[] { 1, 5, 64, 13, 64, 64, 2, 64 };
        size_t position = 0;
        for (size_t round = 0; position < inputs[0].size(); ++round)
        {
            const int n = (int) std::min<size_t> ((size_t) lengths[round % std::size (lengths)], inputs[0].size() - position);
            std::vector<Pair> outputs[4];
            HilbertPair* pairs[4];
            const double* x[4];
            Pair* xy[4];
            for (int p = 0; p < 4; ++p)
            {
                // The outputs are sized before their addresses are taken, since a later resize
                // could move the storage and leave xy dangling.
                outputs[p].resize ((size_t) n);
                pairs[p] = &blockwise[p];
                x[p] = inputs[p].data() + position;
                xy[p] = outputs[p].data();
            }
            kernel.kernel (pairs, x, xy, n);

            for (int p = 0; p < 4; ++p)
                for (int k = 0; k < n; ++k)
                {
                    double real, quadrature;
                    // The reference must be stepped exactly once per sample and in order, because
                    // each call advances its state.
                    reference[p].process (x[p][k], real, quadrature);
                    // The left lane holds the real output and the right lane the quadrature;
                    // equality is exact, with no tolerance for reordered arithmetic.
                    ASSERT_EQ (torvel::lanes::leftOf (xy[p][k]), real) << "pair " << p << ", sample " << position + (size_t) k;
                    ASSERT_EQ (torvel::lanes::rightOf (xy[p][k]), quadrature) << "pair " << p << ", sample " << position + (size_t) k;
                }
            position += (size_t) n;
        }
    }
}
} // namespace
