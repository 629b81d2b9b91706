#pragma once

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace torvel::test
{
/** libebur128 as the independent reference: a stereo state (left and right,
    weight 1 each) fed with the same split channels as the meter under test. */
class Ebur128Reference
{
public:
    Ebur128Reference (unsigned long sampleRate, int mode)
        : state (ebur128_init (2, sampleRate, mode), [] (ebur128_state* s) { ebur128_destroy (&s); })
    {
    }

    void add (const double* left, const double* right, size_t frames)
    {
        interleaved.resize (2 * frames);
        for (size_t i = 0; i < frames; ++i)
        {
            interleaved[2 * i] = left[i];
            interleaved[2 * i + 1] = right[i];
        }
        ebur128_add_frames_double (state.get(), interleaved.data(), frames);
    }

    double shortTerm() const
    {
        double value = 0.0;
        ebur128_loudness_shortterm (state.get(), &value);
        return value;
    }

    /** The larger channel's true peak since the start, in dB. */
    double truePeakDb() const { return peakDb (ebur128_true_peak); }

    /** The larger channel's true peak over the last add(), in dB. */
    double lastTruePeakDb() const { return peakDb (ebur128_prev_true_peak); }

private:
    template <typename Query>
    double peakDb (Query query) const
    {
        double left = 0.0, right = 0.0;
        query (state.get(), 0, &left);
        query (state.get(), 1, &right);
        return 20.0 * std::log10 (std::max ({ left, right, 1.0e-10 }));
    }

    std::unique_ptr<ebur128_state, void (*) (ebur128_state*)> state;
    std::vector<double> interleaved;
};
} // namespace torvel::test
