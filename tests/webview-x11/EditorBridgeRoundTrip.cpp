// Under a real X display, the editor with its own page: the page's Hello gets
// the processor's whole state, and an edit on the page comes back to the
// processor as torvelSetState. The page reports what it received through the
// user preset store, the one native function that keeps what it is given.
//   torvel_editor_bridge_round_trip

#include "BrowserComponent.h"
#include "Editor.h"
#include "RoundTripSupport.h"
#include "UserPresetStore.h"

#include <cstdlib>

namespace
{
// Runs in the page until the processor's state has arrived (input -7.5 dB is
// nothing the page starts from), then asks for Hello once more, stores both
// what it got and what it shows, and turns the trim knob.
const char* const probe = R"js(
(function () {
    if (window.__bridgeChecked || ! window.Torvel || ! window.TorvelNative || ! window.TorvelNative.available)
        return;
    const shown = window.Torvel.getState();
    if (! shown || ! shown.v || shown.v.input !== -7.5)
        return;
    window.__bridgeChecked = true;
    const native = window.TorvelNative;
    const startText = window.TorvelStore.get ("quillon.torvel.presets.v1");
    native.call ("torvelHello").then (function (hello) {
        const record = { hello: hello, shown: shown, startText: startText };
        return native.call ("torvelPresets", JSON.stringify ({ put: { "bridge check": record } }));
    }).then (function () {
        window.Torvel.setParam ("trim", shown.v.input + 1);
    });
}) ();
)js";

using torvel::testing::Check;

class BridgeRoundTrip : private juce::Timer
{
public:
    explicit BridgeRoundTrip (std::function<void (int)> onDone) : done (std::move (onDone))
    {
        presetsFile.getParentDirectory().createDirectory();
        presetsFile.replaceWithText ("{\"Before\":{\"x\":1}}");

        setUnits ("input", -7.5f);
        setUnits ("quality", 3.0f);
        processor.setChainFromNames ({ "preamp", "body", "bond", "foundation", "spread", "halo", "silk" });

        editor = std::make_unique<torvel::Editor> (processor);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (40, 40);
        window.setVisible (true);
        browser = dynamic_cast<torvel::web::BrowserComponent*> (editor->getChildComponent (0));
        started = juce::Time::getMillisecondCounter();
        startTimer (250);
    }

    ~BridgeRoundTrip() override
    {
        window.clearContentComponent();
        editor.reset();
    }

private:
    void setUnits (const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void timerCallback() override
    {
        // Only once the helper has embedded its window, and so reads its channel: a
        // helper still starting (for long, in a slowed build) reads nothing, and
        // probes queued for it would fill the channel until the editor's side gives
        // the channel up as stuck.
        if (browser != nullptr && browser->getNumChildComponents() > 0)
            browser->evaluateJavascript (probe);

        const bool trimMoved = std::abs (processor.apvts.getRawParameterValue ("trim")->load() + 6.5f) < 1.0e-4f;

        if (trimMoved && presetsFile.loadFileAsString().contains ("bridge check"))
            finish();
        else if (juce::Time::getMillisecondCounter() - started > torvel::testing::scaledMilliseconds (limitMs))
        {
            check.expect (false, "the page stored its record and moved the trim within "
                                     + juce::String (torvel::testing::scaledMilliseconds (limitMs) / 1000) + " s");
            finish();
        }
    }

    void finish()
    {
        stopTimer();
        check.expect (browser != nullptr, "the editor holds a web view");

        const auto store = juce::JSON::parse (presetsFile);
        const auto record = store["bridge check"];
        const auto hello = record["hello"];
        const auto state = hello["state"];
        const juce::String eight (juce::CharPointer_UTF8 ("8\xc3\x97"));

        check.expect (store["Before"]["x"].toString() == "1", "the patch kept the preset the file already held");
        check.expect (record["startText"].toString() == "{\"Before\":{\"x\":1}}",
                      "the page started from the file's text: " + record["startText"].toString());
        check.expect ((double) record["shown"]["v"]["input"] == -7.5 && record["shown"]["quality"].toString() == eight
                          && record["shown"]["chain"][0].toString() == "preamp",
                      "the page shows the state its own Hello brought");
        check.expect ((double) state["v"]["input"] == -7.5 && state["quality"].toString() == eight
                          && state["chain"][0].toString() == "preamp" && state["preset"]["name"].toString() == "Warm Start",
                      "Hello carries the processor's state: " + juce::JSON::toString (state, true));
        check.expect (hello["adda"].getDynamicObject() != nullptr && hello["adda"].getDynamicObject()->getProperties().size() == 24,
                      "Hello carries the 24 AD/DA values");
        check.expect (hello["factory"].size() == 25 && hello["factory"][1]["name"].toString() == "Midnight Master",
                      "Hello carries the 25 factory presets");
        check.expect (hello["view"].toString() == "main" && hello["version"].toString() == "1.2.0"
                          && hello["host"].isString() && hello["format"].isString(),
                      "Hello carries view, version, host and format");
        check.expect (std::abs (processor.apvts.getRawParameterValue ("trim")->load() + 6.5f) < 1.0e-4f,
                      "the page's trim edit reached the processor as -6.5 dB");
        done (check.failures.isEmpty() ? 0 : 1);
    }

    torvel::testing::TemporaryHome home { "torvel-bridge-home-" };   // first: everything below lives in it
    juce::File presetsFile = torvel::UserPresetStore::getUserPresetsFile();
    torvel::Processor processor;
    juce::DocumentWindow window { "TORVEL bridge", juce::Colours::black, 0, true };
    std::unique_ptr<torvel::Editor> editor;
    torvel::web::BrowserComponent* browser = nullptr;
    std::function<void (int)> done;
    juce::uint32 started = 0;
    // Generous: on a machine busy with parallel tests the helper, its web process and the
    // page's start-up take long; a run that works ends as soon as the trim arrives.
    static constexpr juce::uint32 limitMs = 90000;
    Check check;
};
}

struct BridgeRoundTripApplication : torvel::testing::RoundTripApplication
{
    BridgeRoundTripApplication()
        : torvel::testing::RoundTripApplication ("editor bridge round trip", [] (const juce::String&, std::function<void (int)> finish)
          {
              return std::make_shared<BridgeRoundTrip> (std::move (finish));
          })
    {
    }
};

START_JUCE_APPLICATION (BridgeRoundTripApplication)
