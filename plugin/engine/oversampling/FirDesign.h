#pragma once

#include <vector>

namespace torvel
{
/** Modified Bessel function of the first kind, order 0, from its power series:
    terms are added until one falls below 1e-17 of the running sum (200 at most). */
double I0 (double x);

/** The 367-tap linear-phase low-pass of the FIR resampler's first 2x stage:
    Kaiser window (beta 13.36726, about 130 dB) on an ideal low-pass cutting at
    21025/44100 of the base rate, each polyphase branch scaled to DC gain 1 and
    made exactly symmetric. Passband to about 0.4535, stopband from 0.5 of the
    base rate. Independent of the sample rate. Allocates. */
std::vector<double> designFirStage0();

/** Kaiser-windowed halfband with 2a + 1 taps and about attenuationDb of stopband
    attenuation: centre tap 0.5, taps at even non-zero distance 0, the side taps
    scaled so each polyphase branch has DC gain 1. Allocates. */
std::vector<double> designKaiserHalfband (int a, double attenuationDb);
} // namespace torvel
