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
      channel ([this] (const Frame& frame) { handleFrame (frame); })
{
    if (channel.start (getHelperProgram()))
    {
        const auto script = options.isNativeIntegrationEnabled()
                              ? PageScript::webKitUserScript (options.getInitialisationData())
                              : juce::String();
        channel.send ({ FrameKind::configure, 0, toUtf8 (script) });
    }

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
    // Straight to the page's web process while it reads the event socket;
    // otherwise (or once that socket fails) as a script through the helper.
    if (pageEventsConnected)
    {
        auto body = joinBody (toUtf8 (eventId), toUtf8 (PageScript::toJson (payload)));

        if (channel.sendOnEventSocket ({ FrameKind::pageEvent, 0, std::move (body) }))
            return;

        pageEventsConnected = false;
    }

    evaluateJavascript (PageScript::emitScript (eventId, payload));
}

bool BrowserComponent::pageAboutToLoad (const juce::String&) { return true; }
void BrowserComponent::newWindowAttemptingToLoad (const juce::String&) {}
void BrowserComponent::pageFinishedLoading (const juce::String&) {}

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
            pageEventsConnected = true;
            break;

        case FrameKind::pageEventsLost:
            // Only the first web process gets the socket: what its successor
            // would read could start in the middle of a frame.
            pageEventsConnected = false;
            channel.closeEventSocket();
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
}

} // namespace torvel::web
