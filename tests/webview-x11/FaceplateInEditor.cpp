// Under a real X display, the editor with its own page in the web view helper: the faceplate
// draws (the plate is no longer one flat colour), and a voice the processor switches to reaches
// the page and tints the heat cap, which in WebKitGTK only the canvas filter emulation can do.
// It also prints how long the faceplate took from the window opening to #skin-root[data-ready]
// (the page reports it through the user preset store, the one native function that keeps what
// it is given).
//   torvel_faceplate_in_editor OUTPUT_FOLDER

#include "Editor.h"
#include "UserPresetStore.h"
#include "RoundTripSupport.h"
#include "X11Screenshot.h"

#include <cstdlib>
#include <set>

namespace
{
using torvel::testing::Check;

// The heat cap's middle, in plate pixels (the editor shows the plate at its own size).
const juce::Rectangle<int> heatCap (142, 511, 150, 170);

juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum[3] = {};
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2, ++count)
        {
            const auto c = image.getPixelAt (x, y);
            sum[0] += c.getRed();
            sum[1] += c.getGreen();
            sum[2] += c.getBlue();
        }

    count = juce::jmax (1, count);
    return juce::Colour ((juce::uint8) (sum[0] / count), (juce::uint8) (sum[1] / count), (juce::uint8) (sum[2] / count));
}

int distinctColours (const juce::Image& image, juce::Rectangle<int> area)
{
    std::set<juce::uint32> colours;

    for (int y = area.getY(); y < area.getBottom(); y += 3)
        for (int x = area.getX(); x < area.getRight(); x += 3)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return (int) colours.size();
}

class FaceplateCheck : private juce::Timer
{
public:
    FaceplateCheck (juce::File outputFolder, std::function<void (int)> onDone)
        : output (std::move (outputFolder)), done (std::move (onDone))
    {
        output.createDirectory();
        processor.editorWidth = 1586;
        editor = std::make_unique<torvel::Editor> (processor);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (0, 0);
        window.setVisible (true);
        started = opened = juce::Time::getMillisecondCounter();
        startTimer (50);
    }

    ~FaceplateCheck() override
    {
        window.clearContentComponent();
        editor.reset();
    }

private:
    // Until the page has said so once: asks it whether it is ready, and prints when it was.
    void reportReadiness()
    {
        if (readyReported)
            return;

        if (presetsFile.loadFileAsString().contains ("faceplate ready"))
        {
            readyReported = true;
            std::printf ("window opening to #skin-root[data-ready]: %d ms\n", (int) (juce::Time::getMillisecondCounter() - opened));
            return;
        }

        if (auto* browser = dynamic_cast<torvel::web::BrowserComponent*> (editor->getChildComponent (0)))
            browser->evaluateJavascript (R"js((function () {
                const root = document.getElementById ("skin-root");
                if (window.__readyReported || ! root || root.getAttribute ("data-ready") !== "true") return;
                window.__readyReported = true;
                window.TorvelNative.call ("torvelPresets", JSON.stringify ({ put: { "faceplate ready": { at: performance.now() } } }));
            })();)js");
    }

    void timerCallback() override
    {
        reportReadiness();

        if (++ticks % 5 != 0)
            return;

        const auto shot = takeX11Screenshot();
        const auto plate = editor->getScreenBounds();
        const bool late = juce::Time::getMillisecondCounter() - started > torvel::testing::scaledMilliseconds (120000);

        if (! shot.isValid())
            return;

        if (! faceplateShown)
        {
            // Drawn, and the heat cap the same in two screenshots in a row: the window and the
            // page have settled (a loaded machine draws and places them late). A faceplate that
            // has drawn but whose power-on sweep is still running when the time is up (each of
            // its frames advances the sweep at most 50 ms, however late it comes) is taken as it
            // is: the voice's tint below changes the cap's hue far more than the sweep does.
            const auto cap = meanColour (shot, heatCap + plate.getPosition());
            const bool settled = cap == lastCap;
            const bool drawn = distinctColours (shot, plate) > 3000;
            lastCap = cap;

            if (drawn && (settled || late))
            {
                if (! settled)
                    std::printf ("the heat cap was still moving when the time was up: its colour taken as it was\n");

                faceplateShown = true;
                emberCap = meanColour (shot, heatCap + plate.getPosition());
                check.expect (true, "the faceplate draws: " + juce::String (distinctColours (shot, plate)) + " colours in the editor");
                writePng (shot, output.getChildFile ("faceplate-editor-ember.png"));
                auto* voice = processor.apvts.getParameter ("voice");
                voice->setValueNotifyingHost (voice->convertTo0to1 (2.0f));
                started = juce::Time::getMillisecondCounter();
            }
            else if (late)
            {
                writePng (shot, output.getChildFile ("faceplate-editor-ember.png"));
                check.expect (false, "the faceplate drew within " + juce::String (torvel::testing::scaledMilliseconds (120000) / 1000) + " s");
                finish();
            }

            return;
        }

        const auto cap = meanColour (shot, heatCap + plate.getPosition());
        const auto blueOverGreen = [] (juce::Colour c) { return (int) c.getBlue() - (int) c.getGreen(); };
        const bool tinted = blueOverGreen (cap) - blueOverGreen (emberCap) > 30;

        if (tinted || late)
        {
            writePng (shot, output.getChildFile ("faceplate-editor-prism.png"));
            check.expect (tinted, "the Prism voice tints the heat cap: " + emberCap.toDisplayString (false) + " to " + cap.toDisplayString (false));
            finish();
        }
    }

    void finish()
    {
        stopTimer();
        done (check.failures.isEmpty() ? 0 : 1);
    }

    torvel::testing::TemporaryHome home { "torvel-faceplate-home-" };   // first: everything below lives in it
    juce::File presetsFile = torvel::UserPresetStore::getUserPresetsFile();
    juce::File output;
    std::function<void (int)> done;
    torvel::Processor processor;
    juce::DocumentWindow window { "TORVEL faceplate", juce::Colours::black, 0, true };
    std::unique_ptr<torvel::Editor> editor;
    juce::uint32 started = 0;
    bool faceplateShown = false;
    bool readyReported = false;
    int ticks = 0;
    juce::uint32 opened = 0;
    juce::Colour emberCap, lastCap;
    Check check;
};
}

struct FaceplateApplication : torvel::testing::RoundTripApplication
{
    FaceplateApplication()
        : torvel::testing::RoundTripApplication ("faceplate in the editor", [] (const juce::String& commandLine, std::function<void (int)> finish)
          {
              return std::make_shared<FaceplateCheck> (juce::File::getCurrentWorkingDirectory().getChildFile (commandLine.unquoted()),
                                                      std::move (finish));
          })
    {
    }
};

START_JUCE_APPLICATION (FaceplateApplication)
