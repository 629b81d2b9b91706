// The wizard's painting: the brushed-metal backdrop rendered afresh against the
// cached picture every later paint reuses, and the install page as the 20 Hz
// progress timer repaints it, whole and clipped to the text column. Compare
// the ratios of entries timed in one run.
#include "Backdrop.h"
#include "InstallerComponent.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr int width = 980, height = 600;

    void paintBackdrop (vek::app::Backdrop& backdrop, juce::Image& target)
    {
        juce::Graphics g (target);
        backdrop.paint (g, target.getBounds(), 2.0f);
    }

    void backdropRenderedAfresh (benchmark::State& state)
    {
        juce::Image target (juce::Image::RGB, width, height, true);

        for (auto _ : state)
        {
            vek::app::Backdrop backdrop;
            paintBackdrop (backdrop, target);
        }
    }

    void backdropFromItsCache (benchmark::State& state)
    {
        juce::Image target (juce::Image::RGB, width, height, true);
        vek::app::Backdrop backdrop;
        paintBackdrop (backdrop, target);

        for (auto _ : state)
            paintBackdrop (backdrop, target);
    }

    /** The finished install page painted over the given area of the window. */
    void installPage (benchmark::State& state, juce::Rectangle<int> area)
    {
        vek::app::InstallerComponent wizard;
        wizard.showStepForSnapshot (vek::app::InstallerComponent::installPage);
        juce::Image target (juce::Image::RGB, width, height, true);

        const auto paint = [&]
        {
            juce::Graphics g (target);
            g.reduceClipRegion (area);
            wizard.paintEntireComponent (g, false);
        };

        paint();   // loads the fonts and renders the backdrop once

        for (auto _ : state)
            paint();
    }

    void installPageWhole (benchmark::State& state)        { installPage (state, { width, height }); }
    void installPageTextColumn (benchmark::State& state)   { installPage (state, { 416, 146, 528, 374 }); }
}

BENCHMARK (backdropRenderedAfresh)->Unit (benchmark::kMillisecond);
BENCHMARK (backdropFromItsCache)->Unit (benchmark::kMillisecond);
BENCHMARK (installPageWhole)->Unit (benchmark::kMillisecond);
BENCHMARK (installPageTextColumn)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
