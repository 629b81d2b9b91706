#include "BrowserComponent.h"

#include "PageScript.h"
#include "ViewBackground.h"

namespace torvel::web
{

namespace
{
    juce::String fromUtf8 (const std::string& bytes)
    {
        return juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size()));
    }

    std::string toUtf8 (const juce::String& text)
    {
        return text.toStdString();
    }

    // The framework's embedding component fills the place of a window that has not
    // come yet with light grey: the view's own background goes there instead.
    struct EmbeddedView : juce::XEmbedComponent
    {
        using juce::XEmbedComponent::XEmbedComponent;

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (viewBackground.red, viewBackground.green, viewBackground.blue));
        }
    };
}

BrowserComponent::BrowserComponent (const BrowserOptions& optionsToUse)
    : options (optionsToUse),
      dispatcher (optionsToUse.getNativeFunctions(),
                  [this] (const juce::String& eventId, const juce::var& payload) { sendEvent (eventId, payload); }),
      channel ([this] (const Frame& frame) { handleFrame (frame); }, [this] { helperEnded(); }),
      events ([this] (const juce::String& script) { evaluateJavascript (script); },
              [this] { channel.send ({ FrameKind::endWebProcess, 0, {} }); })
{
    startHelper();
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

BrowserComponent::~BrowserComponent()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

juce::String BrowserComponent::getResourceProviderRoot()
{
    return "juce://juce.backend/";
}

juce::File BrowserComponent::getHelperProgram()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("torvel-webview-helper");
}

void BrowserComponent::goToURL (const juce::String& url)
{
    pageUrl = url;
    channel.send ({ FrameKind::navigate, 0, toUtf8 (url) });
}

void BrowserComponent::evaluateJavascript (const juce::String& script)
{
    channel.send ({ FrameKind::evaluate, 0, toUtf8 (script) });
}

void BrowserComponent::emitEventIfBrowserIsVisible (const juce::Identifier& eventId, const juce::var& payload)
{
    if (isVisible())
        sendEvent (eventId.toString(), payload);
}

void BrowserComponent::sendEvent (const juce::String& eventId, const juce::var& payload)
{
    events.send (eventId, PageScript::toJson (payload), options.isNewestOnlyEvent (eventId));
}

bool BrowserComponent::pageAboutToLoad (const juce::String&) { return true; }
void BrowserComponent::newWindowAttemptingToLoad (const juce::String&) {}
void BrowserComponent::pageFinishedLoading (const juce::String&) {}
void BrowserComponent::pageEnded() {}

Frame BrowserComponent::resourceReply (const ResourceProvider& provider, std::uint32_t requestId, const juce::String& path)
{
    const auto resource = provider != nullptr ? provider (path) : std::nullopt;

    if (! resource.has_value())
        return { FrameKind::resourceMissing, requestId, {} };

    const std::string_view data (reinterpret_cast<const char*> (resource->data.data()), resource->data.size());
    return { FrameKind::resourceFound, requestId, joinBody (toUtf8 (resource->mimeType), data) };
}

void BrowserComponent::handleFrame (const Frame& frame)
{
    switch (frame.kind)
    {
        case FrameKind::plugReady:
            embed (static_cast<unsigned long> (fromUtf8 (frame.body).getLargeIntValue()));
            break;

        case FrameKind::resourceRequest:
            channel.send (resourceReply (options.getResourceProvider(), frame.id, fromUtf8 (frame.body)));
            break;

        case FrameKind::navigationRequest:
        {
            const bool allowed = pageAboutToLoad (fromUtf8 (frame.body));
            channel.send ({ allowed ? FrameKind::allowNavigation : FrameKind::refuseNavigation, frame.id, {} });
            break;
        }

        case FrameKind::newWindowRequest:
            newWindowAttemptingToLoad (fromUtf8 (frame.body));
            break;

        case FrameKind::pageMessage:
            if (options.isNativeIntegrationEnabled())
                dispatcher.handlePageMessage (fromUtf8 (frame.body));
            break;

        case FrameKind::loadFinished:
            pageFinishedLoading (fromUtf8 (frame.body));
            break;

        case FrameKind::pageEventsConnected:
            events.connect();
            break;

        case FrameKind::webProcessEnded:
            webProcessEnded();
            break;

        default:
            break;
    }
}

void BrowserComponent::embed (unsigned long plugWindow)
{
    if (plugWindow == 0 || embedded != nullptr)
        return;

    embedded = std::make_unique<EmbeddedView> (plugWindow, true, false);
    addAndMakeVisible (*embedded);
    resized();
    keyboardToPageWhileWindowActive();
}

void BrowserComponent::keyboardToPageWhileWindowActive()
{
    auto* peer = getPeer();

    // Only while this window has the keyboard: another window or program keeps its own.
    if (embedded != nullptr && isShowing() && peer != nullptr && peer->isFocused()
        && ! isCurrentlyBlockedByAnotherModalComponent() && ! embedded->hasKeyboardFocus (false))
        embedded->grabKeyboardFocus();
}

void BrowserComponent::globalFocusChanged (juce::Component* focused)
{
    const bool elsewhereInWindow = focused != nullptr && focused != this && ! isParentOf (focused)
                                && focused->getTopLevelComponent() == getTopLevelComponent();
    auto* peer = getPeer();

    // Another window (a dialog, another program) keeps its keyboard; when this window gets
    // it again, the control that had it gets it first and so comes back here.
    if (embedded == nullptr || ! elsewhereInWindow || ! isShowing() || peer == nullptr || ! peer->isFocused())
        return;

    // The menu or dialog the control opened has the keyboard until it goes.
    if (isCurrentlyBlockedByAnotherModalComponent())
    {
        juce::Timer::callAfterDelay (modalPollMs, [safe = SafePointer<BrowserComponent> (this)]
        {
            if (safe != nullptr)
                safe->globalFocusChanged (juce::Component::getCurrentlyFocusedComponent());
        });
        return;
    }

    embedded->grabKeyboardFocus();
}

void BrowserComponent::resized()
{
    if (embedded != nullptr)
        embedded->setBounds (getLocalBounds());

    if (notice != nullptr)
        notice->setBounds (getLocalBounds());
}

//==============================================================================
bool BrowserComponent::startHelper()
{
    if (! channel.start (getHelperProgram()))
        return false;

    configurePage();
    events.offer (channel.offerEventSocket());

    if (pageUrl.isNotEmpty())
        channel.send ({ FrameKind::navigate, 0, toUtf8 (pageUrl) });

    return true;
}

void BrowserComponent::webProcessEnded()
{
    // Its socket, and what waits for it, end with it; the next web process
    // gets a socket of its own (a successor reading the old one could start
    // in the middle of a frame).
    events.dropPage();
    pageEnded();

    if (! mayRestart())
        return;

    // The page is loaded afresh: with the initialisation data as it stands now.
    configurePage();
    events.offer (channel.offerEventSocket());

    if (pageUrl.isNotEmpty())
        channel.send ({ FrameKind::navigate, 0, toUtf8 (pageUrl) });
}

void BrowserComponent::configurePage()
{
    const auto script = options.isNativeIntegrationEnabled()
                          ? PageScript::webKitUserScript (options.getInitialisationData())
                          : juce::String();
    channel.send ({ FrameKind::configure, 0, toUtf8 (script) });
}

void BrowserComponent::helperEnded()
{
    // Reaped at once; its plug went with it.
    channel.stop();
    events.dropPage();
    embedded.reset();
    pageEnded();

    if (mayRestart() && ! startHelper())
        stopForGood();
}

bool BrowserComponent::mayRestart()
{
    if (restarts.allow (juce::Time::getMillisecondCounterHiRes() / 1000.0))
        return true;

    stopForGood();
    return false;
}

void BrowserComponent::stopForGood()
{
    // Nothing is left running: no helper, no timer, nothing to send events to.
    channel.stop();
    events.dropPage();
    events.offer (-1);
    embedded.reset();

    if (notice == nullptr)
    {
        notice = std::make_unique<StoppedNotice>();
        addAndMakeVisible (*notice);
        resized();
    }
}

} // namespace torvel::web
