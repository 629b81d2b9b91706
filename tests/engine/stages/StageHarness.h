#pragma once

#include "DspEngineTestAccess.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace torvel::test
{
struct StereoSignal
{
    std::vector<double> left, right;
};

/** An engine prepared at 48 kHz and the given factor with every colour stage
    off except those switched on, each at the given amount. */
struct StageHarness
{
    std::unique_ptr<DspEngine> engine = std::make_unique<DspEngine>();

    explicit StageHarness (int factor, std::initializer_list<int> onStages = {}, double amount = 1.0)
    {
        auto& s = settings();
        s.factor = factor;
        s.shelf = false;
        for (auto& on : s.stageOn)
            on = false;
        for (const int id : onStages)
            s.stageOn[id] = true;
        s.body = s.bond = s.foundation = s.spread = s.halo = s.silk = s.heat = amount;
        engine->prepareForRate (48000.0);
    }

    /** The engine's settings: changes reach the stages on the next run. */
    EngineSettings& settings() { return DspEngineTestAccess::settings (*engine); }
    ColourChain& chain() { return DspEngineTestAccess::chain (*engine); }

    /** Settles every stage on the settings, as a reconfiguration does. */
    void prepare() { DspEngineTestAccess::prepare (*engine); }

    int factor() const { return engine->configuration().factor; }
    double rate() const { return 48000.0 * factor(); }

    /** Runs stage id at the running rate over x in place, in chunks of at most
        one sub-block, distributing the settings before each chunk. */
    void runStage (unsigned id, StereoSignal& x, int chunk = DspEngine::maxRunningBlock)
    {
        for (size_t start = 0; start < x.left.size(); start += (size_t) chunk)
        {
            const int n = (int) std::min ((size_t) chunk, x.left.size() - start);
            DspEngineTestAccess::updateParameters (*engine);
            chain().processStage (id, x.left.data() + start, x.right.data() + start, n);
        }
    }

    /** Runs the whole engine at the base rate. */
    StereoSignal runEngine (const StereoSignal& x)
    {
        StereoSignal out { std::vector<double> (x.left.size()), std::vector<double> (x.left.size()) };
        runEngine (x, out);
        return out;
    }

    /** Runs the whole engine at the base rate into out, sized like x (allocates nothing). */
    void runEngine (const StereoSignal& x, StereoSignal& out)
    {
        for (size_t start = 0; start < x.left.size(); start += DspEngine::maxSubBlock)
        {
            const int n = (int) std::min ((size_t) DspEngine::maxSubBlock, x.left.size() - start);
            std::copy_n (x.left.begin() + (long) start, n, out.left.begin() + (long) start);
            std::copy_n (x.right.begin() + (long) start, n, out.right.begin() + (long) start);
            engine->process (out.left.data() + start, out.right.data() + start, n);
        }
    }
};
} // namespace torvel::test
