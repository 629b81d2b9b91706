// The wizard's painting: the brushed-metal backdrop rendered afresh against the
// cached picture every later paint reuses, and the finished install page as
// the 20 Hz progress timer repaints it, whole and clipped to the text column,
// with an ordinary home folder and one of 200 characters whose log lines are
// broken and shortened to fit the column. Compare the ratios of entries timed
// in one run.
#include "Backdrop.h"
#include "InstallerComponent.h"
#include "Payload.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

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

    /** A folder payload with a VST3 and an Audio Unit bundle in a temporary
        folder, and HOME set to the given path while it lives (painting the
        finished page touches nothing there). */
    struct PayloadAndHome
    {
        explicit PayloadAndHome (const juce::String& home)
        {
            root.getChildFile ("Resources/product.json").create();
            root.getChildFile ("Resources/product.json").replaceWithText (R"({"name": "Torvel", "code": "Trvl", "version": "1.0.0"})");
            root.getChildFile ("Resources/Payload/VST3/Torvel.vst3/Contents/Torvel.so").create();
            root.getChildFile ("Resources/Payload/AU/Torvel.component/Contents/Info.plist").create();
            ::setenv ("HOME", home.toRawUTF8(), 1);
        }

        ~PayloadAndHome()
        {
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
            root.deleteRecursively();
        }

        const juce::String previousHome { std::getenv ("HOME") };
        const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile ("quillon-bench-" + juce::Uuid().toString());
        vek::app::Payload payload { root.getChildFile ("Resources") };
    };

    /** The finished install page painted over the given area of the window. */
    void installPage (benchmark::State& state, juce::Rectangle<int> area, const juce::String& home)
    {
        PayloadAndHome folders (home);
        vek::app::InstallerComponent wizard (folders.payload);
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

    const juce::String ordinaryHome ("/home/alex"), longHome ("/home/" + juce::String::repeatedString ("h", 200));
    const juce::Rectangle<int> textColumn { 416, 146, 528, 374 };

    void installPageWhole (benchmark::State& state)                    { installPage (state, { width, height }, ordinaryHome); }
    void installPageTextColumn (benchmark::State& state)               { installPage (state, textColumn, ordinaryHome); }
    void installPageTextColumnLongHome (benchmark::State& state)       { installPage (state, textColumn, longHome); }
}

BENCHMARK (backdropRenderedAfresh)->Unit (benchmark::kMillisecond);
BENCHMARK (backdropFromItsCache)->Unit (benchmark::kMillisecond);
BENCHMARK (installPageWhole)->Unit (benchmark::kMillisecond);
BENCHMARK (installPageTextColumn)->Unit (benchmark::kMillisecond);
BENCHMARK (installPageTextColumnLongHome)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
