// Under a real X display, with real key and pointer events (xdotool): the embedded web view
// keeps the keyboard. Tab and Shift+Tab past either end of the page's focus order wrap
// within the page, and never hand the keyboard to the window's other controls; a window
// button that takes the keyboard (as a click on it does) gives it back to the page, whose
// focus stays where it was; a click on an empty spot of the page gives it the keyboard. The
// pointer passing over the page and away while it holds the keyboard leaves it in an active
// window (where its focus outline is drawn).
//   torvel_webview_keyboard_hand_over

#include "BrowserComponent.h"
#include "PageScript.h"
#include "QueuedXEventPump.h"
#include "RoundTripSupport.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using torvel::web::BrowserComponent;
using torvel::web::BrowserOptions;
using torvel::web::NativeFunctionCompletion;
using torvel::testing::Check;

// Three buttons; every focus change and key reaches the test as a report.
const char* const document = R"html(<!doctype html>
<html><head><meta charset="utf-8">
<style>html, body { margin: 0; height: 100%; background: #203040; }
button { margin: 12px; font: 18px sans-serif; }</style></head>
<body><button id="a">A</button><button id="b">B</button><button id="c">C</button><script>
"use strict";
let lastId = 0;
function report (...params) {
    window.__JUCE__.backend.emitEvent ("__juce__invoke", { name: "report", params, resultId: ++lastId });
}
document.addEventListener ("focusin", (event) => report ("focus", event.target.id));
document.addEventListener ("keydown", (event) => report ("key", event.key, document.activeElement ? document.activeElement.id : "", document.hasFocus()));
window.addEventListener ("blur", () => report ("blur"));
const c = document.getElementById ("c").getBoundingClientRect();
report ("ready", Math.round (c.left + c.width / 2), Math.round (c.top + c.height / 2));
</script></body></html>)html";

std::optional<torvel::web::Resource> serve (const juce::String& path)
{
    if (path != "/index.html")
        return std::nullopt;

    return torvel::testing::htmlResource (document);
}

void xdotool (const juce::String& arguments)
{
    const auto command = "xdotool " + arguments;

    if (std::system (command.toRawUTF8()) != 0)
        std::printf ("xdotool failed: %s\n", command.toRawUTF8());
}

// A window button as the framework draws them: it takes the keyboard when clicked.
struct WindowButton : juce::TextButton
{
    WindowButton() : juce::TextButton ("Options") {}

    void focusGained (FocusChangeType) override { ++timesFocused; }

    int timesFocused = 0;
};

struct Content : juce::Component
{
    Content (const BrowserOptions& options) : browser (options)
    {
        addAndMakeVisible (button);
        addAndMakeVisible (browser);
        setSize (520, 330);
    }

    void resized() override
    {
        button.setBounds (8, 4, 90, 22);
        browser.setBounds (getLocalBounds().withTrimmedTop (30));
    }

    WindowButton button;
    BrowserComponent browser;

    // As in the editor: the focus checks' X round trips can leave a key in
    // Xlib's queue, where the framework's loop alone would not see it.
    torvel::x11::QueuedXEventPump queuedXEvents;
};

class HandOver : private juce::Timer
{
public:
    explicit HandOver (std::function<void (int)> onDone) : done (std::move (onDone))
    {
        const auto options = BrowserOptions()
                                 .withNativeIntegrationEnabled()
                                 .withResourceProvider (serve)
                                 .withNativeFunction ("report", [this] (const juce::Array<juce::var>& args, NativeFunctionCompletion reply)
                                                      {
                                                          reports.add (args);
                                                          reply ({});
                                                      });
        content = std::make_unique<Content> (options);
        window.setContentNonOwned (content.get(), true);
        window.setTopLeftPosition (60, 60);
        window.setVisible (true);
        content->browser.goToURL (BrowserComponent::getResourceProviderRoot() + "index.html");
        planSteps();
        startTimer (50);
    }

private:
    struct Step
    {
        juce::String what;
        std::function<void()> act;
        std::function<bool()> reached;
    };

    using Report = juce::Array<juce::var>;

    static juce::String describe (const Report& report)
    {
        return torvel::web::PageScript::toJson (report);
    }

    // The reports since the current step acted.
    std::vector<Report> newReports() const
    {
        return { reports.begin() + reportsBefore, reports.end() };
    }

    bool sawFocusOn (const juce::String& id) const
    {
        for (const auto& report : newReports())
            if (report[0] == "focus" && report[1] == id)
                return true;

        return false;
    }

    bool sawKey (const juce::String& key, const juce::String& activeId) const
    {
        for (const auto& report : newReports())
            if (report[0] == "key" && report[1] == key && report[2] == activeId)
                return true;

        return false;
    }

    // The key reached the page in a window it counts as active, and the window was never blurred.
    bool sawKeyInActiveWindow (const juce::String& key, const juce::String& activeId) const
    {
        for (const auto& report : newReports())
            if (report[0] == "blur" || (report[0] == "key" && report[1] == key && ! (bool) report[3]))
                return false;

        return sawKey (key, activeId);
    }

    static int modalCount() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    juce::Point<int> onScreen (int x, int y) const
    {
        return content->browser.getScreenPosition() + juce::Point<int> (x, y);
    }

    void click (juce::Point<int> at)
    {
        xdotool ("mousemove " + juce::String (at.x) + " " + juce::String (at.y) + " click 1");
    }

    // Button C is the page's last control, A its first; the empty spot lies below them.
    void planSteps()
    {
        const auto keyboardInPage = [this] { return content->browser.hasKeyboardFocus (true); };

        steps = {
            { "the page loaded", [] {}, [this] { return ! reports.isEmpty(); } },
            { "a click on button C focuses it", [this] { click (onScreen (reports[0][1], reports[0][2])); },
              [this, keyboardInPage] { return sawFocusOn ("c") && keyboardInPage(); } },
        };

        // Round the page's order twice each way; every Tab lands on the page's next control.
        const char* const forward[] = { "a", "b", "c", "a", "b", "c" };
        for (const auto* id : forward)
            steps.push_back ({ "Tab moves to " + juce::String (id), [] { xdotool ("key Tab"); },
                               [this, id, keyboardInPage] { return sawFocusOn (id) && keyboardInPage(); } });

        const char* const backward[] = { "b", "a", "c", "b", "a", "c" };
        for (const auto* id : backward)
            steps.push_back ({ "Shift+Tab moves to " + juce::String (id), [] { xdotool ("key shift+Tab"); },
                               [this, id, keyboardInPage] { return sawFocusOn (id) && keyboardInPage(); } });

        steps.push_back ({ "after the wraps a key still reaches the page at C", [] { xdotool ("key Escape"); },
                           [this] { return sawKey ("Escape", "c"); } });
        steps.push_back ({ "the pointer passing over the page and away leaves it with the keyboard, in an active window",
                           [this]
                           {
                               const auto away = content->getScreenBounds().getBottomRight() + juce::Point<int> (40, 40);
                               const auto over = onScreen (300, 200);
                               xdotool ("mousemove " + juce::String (away.x) + " " + juce::String (away.y) + " sleep 0.2 mousemove "
                                        + juce::String (over.x) + " " + juce::String (over.y) + " sleep 0.2 mousemove "
                                        + juce::String (away.x) + " " + juce::String (away.y) + " sleep 0.2 key Escape");
                           },
                           [this] { return sawKeyInActiveWindow ("Escape", "c"); } });
        steps.push_back ({ "a click on the window button takes the keyboard there and the page wins it back",
                           [this] { click (content->button.getScreenBounds().getCentre()); },
                           [this, keyboardInPage] { return content->button.timesFocused > 0 && keyboardInPage(); } });
        steps.push_back ({ "then a key reaches the page with its focus still on C", [] { xdotool ("key Escape"); },
                           [this] { return sawKey ("Escape", "c"); } });
        steps.push_back ({ "a window button given the keyboard while its menu is open keeps it until the menu goes",
                           [this] { menu.showMenuAsync ({}); content->button.grabKeyboardFocus(); },
                           [this] { return modalCount() > 0 && content->button.hasKeyboardFocus (false); } });
        steps.push_back ({ "Escape closes the menu and the page wins the keyboard back", [] { xdotool ("key Escape"); },
                           [this, keyboardInPage] { return modalCount() == 0 && keyboardInPage(); } });
        steps.push_back ({ "then a key reaches the page with its focus still on C", [] { xdotool ("key y"); },
                           [this] { return sawKey ("y", "c"); } });
        steps.push_back ({ "with the keyboard nowhere in the window, a click on an empty spot of the page gives it the keyboard",
                           [this] { juce::Component::unfocusAllComponents(); click (onScreen (300, 200)); }, keyboardInPage });
        steps.push_back ({ "then a key reaches the page", [] { xdotool ("key x"); },
                           [this] { return sawKey ("x", ""); } });
    }

    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (current < steps.size() && ! acted)
        {
            reportsBefore = reports.size();
            stepStarted = now;
            acted = true;
            steps[current].act();
            return;
        }

        if (current >= steps.size())
            return finish();

        const bool reached = steps[current].reached();
        const bool late = now - stepStarted > torvel::testing::scaledMilliseconds (current == 0 ? 60000 : 10000);

        if (! reached && ! late)
            return;

        juce::StringArray seen;
        for (const auto& report : newReports())
            seen.add (describe (report));

        check.expect (reached, steps[current].what + (reached ? juce::String() : " (page reported: " + seen.joinIntoString (" ") + ")"));

        if (! reached)
            return finish();

        ++current;
        acted = false;
    }

    void finish()
    {
        stopTimer();
        check.expect (content->button.timesFocused <= 2, "the window button got the keyboard only from its click and with its menu: "
                                                             + juce::String (content->button.timesFocused) + " times");
        done (check.failures.isEmpty() ? 0 : 1);
    }

    std::function<void (int)> done;
    juce::DocumentWindow window { "keyboard hand-over", juce::Colours::black, 0, true };
    std::unique_ptr<Content> content;
    juce::PopupMenu menu = [] { juce::PopupMenu m; m.addItem ("Settings", [] {}); return m; }();
    juce::Array<Report> reports;
    std::vector<Step> steps;
    size_t current = 0;
    int reportsBefore = 0;
    bool acted = false;
    juce::uint32 stepStarted = 0;
    Check check;
};
} // namespace

struct HandOverApplication : torvel::testing::RoundTripApplication
{
    HandOverApplication()
        : torvel::testing::RoundTripApplication ("keyboard hand-over", [] (const juce::String&, std::function<void (int)> finish)
          {
              return std::make_shared<HandOver> (std::move (finish));
          })
    {
    }
};

START_JUCE_APPLICATION (HandOverApplication)
