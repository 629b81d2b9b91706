#pragma once

#include "BrowserOptions.h"
#include "HelperChannel.h"
#include "MessageThreadStallLog.h"
#include "NativeFunctionDispatcher.h"
#include "PageEventRoute.h"
#include "RestartLimit.h"
#include "StoppedNotice.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace torvel::web
{

/** A web view component: a WebKit view running in our helper program, whose
    window is embedded here. Pages come from the options' resource provider
    under getResourceProviderRoot(); with native integration, the page object
    window.__JUCE__ is in place before any page script runs, and the page
    reaches the options' native functions through it.

    The page has the window's keyboard from the moment it is embedded, whenever
    the window is active, so a first Tab moves the page's own focus. It keeps
    it: a control of the same window that takes
    it (as the framework's buttons do when clicked) hands it back at once, or as
    soon as the menu or dialog it opened has gone, and the page's own focus stays
    where it was. Those controls stay reachable with the mouse.

    The page outlives its processes: a web process that ends is replaced and
    the page loaded afresh (pageEnded() says so first), with its initialisation
    data read again; a helper that ends is reaped and started again, with the
    same result. At most maxRestarts such
    restarts come within restartWindowSeconds; past that the helper is ended
    and the view shows a StoppedNotice.

    Every callback runs on the message thread, which never waits on the page:
    events go through a PageEventRoute. */
class BrowserComponent : public juce::Component,
                         private juce::FocusChangeListener
{
public:
    explicit BrowserComponent (const BrowserOptions& options);
    ~BrowserComponent() override;

    void goToURL (const juce::String& url);

    /** Runs a script in the page (in order with every other script sent). */
    void evaluateJavascript (const juce::String& script);

    /** Delivers an event to the page's listeners, only while this component
        is visible (isVisible()); otherwise the event is dropped. Events reach
        the page in the order they are sent; evaluateJavascript's scripts keep
        their own order, not necessarily theirs. */
    void emitEventIfBrowserIsVisible (const juce::Identifier& eventId, const juce::var& payload);

    /** True while events go straight to the page's web process on the event
        socket, rather than as scripts through the helper. */
    bool eventsGoStraightToPage() const noexcept { return events.isStraight(); }

    /** The address the resource provider serves under. */
    static juce::String getResourceProviderRoot();

    /** Decides a navigation of the page; true lets it happen. Default: true. */
    virtual bool pageAboutToLoad (const juce::String& url);

    /** A link asked for a new window; one never opens. Default: nothing. */
    virtual void newWindowAttemptingToLoad (const juce::String& url);

    /** The page at url has finished loading. Default: nothing. */
    virtual void pageFinishedLoading (const juce::String& url);

    /** The page has gone with its process: nothing it began goes on, and a
        new page, if one comes, starts afresh. Default: nothing. */
    virtual void pageEnded();

    /** The helper program that ships beside the running program. */
    static juce::File getHelperProgram();

    /** The resource provider's answer for a path, as the helper is sent it. */
    static Frame resourceReply (const ResourceProvider& provider, std::uint32_t requestId, const juce::String& path);

    void resized() override;

    static constexpr int maxRestarts = 3;
    static constexpr double restartWindowSeconds = 60.0;

private:
    void handleFrame (const Frame& frame);
    void embed (unsigned long plugWindow);
    void keyboardToPageWhileWindowActive();
    void globalFocusChanged (juce::Component* focused) override;
    void sendEvent (const juce::String& eventId, const juce::var& payload);

    bool startHelper();
    void configurePage();
    void helperEnded();
    void webProcessEnded();
    bool mayRestart();
    void stopForGood();

    static constexpr int modalPollMs = 100;

    BrowserOptions options;
    NativeFunctionDispatcher dispatcher;
    HelperChannel channel;
    PageEventRoute events;
    RestartLimit restarts { maxRestarts, restartWindowSeconds };
    juce::String pageUrl;   // the address last asked for, loaded again by a new page
    std::unique_ptr<juce::XEmbedComponent> embedded;
    std::unique_ptr<StoppedNotice> notice;
    std::unique_ptr<MessageThreadStallLog> stallLog = MessageThreadStallLog::fromEnvironment();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserComponent)
};

} // namespace torvel::web
