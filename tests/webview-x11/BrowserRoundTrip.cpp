// Under a real X display: the web view helper starts, its window is embedded,
// the page comes from the resource provider with the page object in place, a
// native function answers, an event reaches the page (straight to its web
// process, on the event socket, also after a navigation), an outside navigation
// and a new window are refused, and the page is what the screen shows. Then
// the editor's own document loads under its content-security policy.
//   torvel_webview_round_trip screenshot.png

#include "BrowserComponent.h"
#include "Editor.h"
#include "PageScript.h"
#include "RoundTripSupport.h"
#include "X11Screenshot.h"

#include <cstdio>

namespace
{
using torvel::web::BrowserComponent;
using torvel::web::BrowserOptions;
using torvel::web::NativeFunctionCompletion;
using torvel::web::PageScript;

const juce::Colour pageColour (0xff2a6f97);

const char* const document = R"html(<!doctype html>
<html><head><meta charset="utf-8">
<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #2a6f97; color: #fff; font: 20px sans-serif; }</style></head>
<body><p>Page served by the resource provider</p><script>
"use strict";
const backend = window.__JUCE__.backend;
const pending = new Map();
let lastId = 0;
backend.addEventListener ("__juce__complete", (reply) => {
    const settle = pending.get (reply.promiseId);
    pending.delete (reply.promiseId);
    if (settle) settle (reply.result);
});
function call (name, ...params) {
    return new Promise ((resolve) => {
        const id = ++lastId;
        pending.set (id, resolve);
        backend.emitEvent ("__juce__invoke", { name, params, resultId: id });
    });
}
backend.addEventListener ("ping", (payload) => call ("report", "pong", payload));
window.__JUCE__.postMessage ("not json at all");
(async () => {
    const echoed = await call ("echo", { a: [1, "\u00e9<\/script>"] });
    await call ("report", "echo", echoed, window.__JUCE__.initialisationData.greeting);
    const missing = await fetch ("/missing").then ((r) => r.status, (e) => "failed");
    await call ("report", "missing", missing);
    window.open ("https://newwindow.example/");
    location.href = "https://elsewhere.example/";
    setTimeout (() => call ("report", "stayed", location.href), 700);
})();
</script></body></html>)html";

std::optional<torvel::web::Resource> serve (const juce::String& path)
{
    if (path == "/editor")
        return torvel::Editor::serveResource ("/index.html");

    if (path != "/index.html")
        return std::nullopt;

    return torvel::testing::htmlResource (document);
}

struct TestBrowser : BrowserComponent
{
    using BrowserComponent::BrowserComponent;

    bool pageAboutToLoad (const juce::String& url) override
    {
        navigations.add (url);
        return url == "about:blank" || url.startsWith (getResourceProviderRoot());
    }

    void newWindowAttemptingToLoad (const juce::String& url) override { newWindows.add (url); }
    void pageFinishedLoading (const juce::String& url) override { onLoaded (url); }

    juce::StringArray navigations, newWindows;
    std::function<void (const juce::String&)> onLoaded = [] (const juce::String&) {};
};

using torvel::testing::Check;

class RoundTrip : private juce::Timer
{
public:
    RoundTrip (juce::File shot, std::function<void (int)> onDone)
        : screenshotFile (std::move (shot)), done (std::move (onDone))
    {
        auto options = BrowserOptions()
                           .withNativeIntegrationEnabled()
                           .withResourceProvider (serve)
                           .withInitialisationData ("greeting", juce::String (juce::CharPointer_UTF8 ("h\xc3\xa9llo </script>")))
                           .withNativeFunction ("echo", [] (const juce::Array<juce::var>& args, NativeFunctionCompletion done)
                                                { done (args[0]); })
                           .withNativeFunction ("report", [this] (const juce::Array<juce::var>& args, NativeFunctionCompletion done)
                                                { report (args); done ({}); });

        browser = std::make_unique<TestBrowser> (options);
        browser->onLoaded = [this] (const juce::String& url)
        {
            // The editor's document has no report of its own: ask it from outside, and have
            // it report an event too, which must reach this new document's page object.
            if (url.endsWith ("/editor"))
                browser->evaluateJavascript ("window.__JUCE__.backend.addEventListener (\"after-navigation\", (p) => "
                                             "window.__JUCE__.backend.emitEvent (\"__juce__invoke\", { name: \"report\", "
                                             "params: [\"after-navigation\", p], resultId: 2 }));"
                                             "window.__JUCE__.backend.emitEvent (\"__juce__invoke\", { name: \"report\", "
                                             "params: [\"editor\", document.title, "
                                             "document.head.firstElementChild.getAttribute (\"http-equiv\"), "
                                             "typeof window.__JUCE__.initialisationData], resultId: 1 });");
        };
        browser->setSize (640, 400);
        window.setContentNonOwned (browser.get(), true);
        window.setTopLeftPosition (100, 80);
        window.setVisible (true);
        browser->goToURL (BrowserComponent::getResourceProviderRoot() + "index.html");
        resizePoll.tick = [this] { checkWhenResized(); };
        startTimer ((int) torvel::testing::scaledMilliseconds (runLimitMs)); // the whole run's limit
    }

private:
    void report (const juce::Array<juce::var>& args)
    {
        const auto step = args[0].toString();
        reports.set (step, PageScript::toJson (juce::Array<juce::var> (args.begin() + 1, args.size() - 1)));

        if (step == "echo")
            browser->emitEventIfBrowserIsVisible ("ping", juce::JSON::parse ("{\"n\":7}"));

        if (step == "stayed")
        {
            // The embedded window follows the component's size: in its own time, so the
            // checks wait until the screen shows the page to the new corner.
            browser->setSize (900, 560);
            resizeStarted = juce::Time::getMillisecondCounter();
            resizePoll.startTimer (100);
        }

        if (step == "editor")
            browser->emitEventIfBrowserIsVisible ("after-navigation", 3);

        if (step == "after-navigation")
            finish();
    }

    void timerCallback() override
    {
        check.expect (false, "the pages reported everything within " + juce::String (getTimerInterval() / 1000) + " s");
        finish();
    }

    bool showsPageColourAt (const juce::Image& shot, juce::Point<int> at) const
    {
        return shot.isValid() && shot.getPixelAt (at.x, at.y) == pageColour;
    }

    // Checks the test page once the helper has asked about the outside navigation and the new
    // window and the screen shows the page at the resized view's centre and corner, or once
    // that has not happened within the resize limit (the checks then say what is missing).
    void checkWhenResized()
    {
        const auto shot = takeX11Screenshot();
        const auto bounds = browser->getScreenBounds();
        const bool asked = browser->navigations.contains ("https://elsewhere.example/") && ! browser->newWindows.isEmpty();
        const bool shown = showsPageColourAt (shot, bounds.getCentre())
                        && showsPageColourAt (shot, bounds.getBottomRight() - juce::Point<int> (8, 8));

        if ((asked && shown) || juce::Time::getMillisecondCounter() - resizeStarted > torvel::testing::scaledMilliseconds (resizeLimitMs))
        {
            resizePoll.stopTimer();
            checkTestPage (shot);
        }
    }

    void checkTestPage (const juce::Image& shot)
    {
        check.expect (reports["echo"] == "[{\"a\":[1,\"\\u00e9\\u003c/script\\u003e\"]},[\"h\\u00e9llo \\u003c/script\\u003e\"]]",
                      "echo answered with the arguments; initialisation data arrived: " + reports["echo"]);
        check.expect (reports["pong"] == "[{\"n\":7}]", "event reached the page: " + reports["pong"]);
        check.expect (browser->eventsGoStraightToPage(), "events went straight to the page's web process");
        check.expect (reports["missing"] == "[404]", "unknown path is 404: " + reports["missing"]);
        check.expect (reports["stayed"] == "[\"juce://juce.backend/index.html\"]",
                      "page stayed after the outside navigation: " + reports["stayed"]);
        check.expect (browser->navigations.contains ("https://elsewhere.example/"),
                      "outside navigation was asked for: " + browser->navigations.joinIntoString (" "));
        check.expect (browser->newWindows == juce::StringArray { "https://newwindow.example/" },
                      "new window was asked for and not opened: " + browser->newWindows.joinIntoString (" "));

        const auto bounds = browser->getScreenBounds();
        const auto centre = bounds.getCentre();
        const auto corner = bounds.getBottomRight() - juce::Point<int> (8, 8);
        check.expect (shot.isValid() && writePng (shot, screenshotFile), "screenshot written to " + screenshotFile.getFullPathName());
        check.expect (shot.isValid() && shot.getPixelAt (centre.x, centre.y) == pageColour,
                      "the page's colour is on screen at the web view's centre: "
                      + (shot.isValid() ? shot.getPixelAt (centre.x, centre.y).toDisplayString (false) : juce::String()));
        check.expect (shot.isValid() && shot.getPixelAt (corner.x, corner.y) == pageColour,
                      "the page fills the resized web view to its corner: "
                      + (shot.isValid() ? shot.getPixelAt (corner.x, corner.y).toDisplayString (false) : juce::String()));

        browser->goToURL (BrowserComponent::getResourceProviderRoot() + "editor");
    }

    void finish()
    {
        stopTimer();
        resizePoll.stopTimer();
        check.expect (reports["editor"] == "[\"TORVEL \\u00b7 Quillon\",\"Content-Security-Policy\",\"object\"]",
                      "the editor's document loaded with its policy first in the head and the page object: "
                      + reports["editor"]);
        check.expect (reports["after-navigation"] == "[3]", "an event reached the page object of the document navigated to: "
                      + reports["after-navigation"]);
        done (check.failures.isEmpty() ? 0 : 1);
    }

    struct Poll : juce::Timer
    {
        std::function<void()> tick;
        void timerCallback() override { tick(); }
    };

    // Generous: on a machine busy with parallel tests the helper and its web process start
    // slowly and a resize reaches the screen late.
    static constexpr juce::uint32 runLimitMs = 90000;
    static constexpr juce::uint32 resizeLimitMs = 20000;

    juce::File screenshotFile;
    std::function<void (int)> done;
    Poll resizePoll;
    juce::uint32 resizeStarted = 0;
    juce::DocumentWindow window { "web view round trip", juce::Colours::black, 0, true };
    std::unique_ptr<TestBrowser> browser;
    juce::StringPairArray reports;
    Check check;
};
}

// A whole application, as the standalone program is one.
struct RoundTripApplication : torvel::testing::RoundTripApplication
{
    RoundTripApplication()
        : torvel::testing::RoundTripApplication ("web view round trip", [] (const juce::String& commandLine, std::function<void (int)> finish)
          {
              const auto name = commandLine.trim().unquoted();
              const auto shot = juce::File::getCurrentWorkingDirectory().getChildFile (name.isEmpty() ? "webview-round-trip.png" : name);
              return std::make_shared<RoundTrip> (shot, std::move (finish));
          })
    {
    }
};

START_JUCE_APPLICATION (RoundTripApplication)
