/*
 * Shows the plug-in's page in a browser that fills the editor, and links it to the processor
 * through the bridge. The bridge has to be built before the browser, because options() asks it for
 * its native functions while the browser is being made. Requests from the page reach
 * serveResource(), which answers with the built-in document plus a content policy, and links pass
 * through the browser's load hook. A 30 Hz timer drives the bridge, whose events go to the page
 * through the lambda it was given.
 */
#include "Editor.h"

#include "BinaryData.h"
#include "QueuedXEventPump.h"

#include <cmath>

namespace torvel
{
const juce::String Editor::makerWebPrefix { "https://quillon.audio/" };
const juce::String Editor::supportMailPrefix { "mailto:support@quillon.audio" };

const char* const Editor::contentSecurityPolicyElement =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self' data: blob:; "
    "script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
    "connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'\">";

namespace
{
    const juce::Colour background (16, 17, 18);

    // The web prefix ends in a slash and the mail address must match whole or be followed by "?",
    // so a longer host or address that merely begins the same way does not match.
    bool isMakerLink (const juce::String& url)
    {
        return url.startsWith (Editor::makerWebPrefix)
            || url == Editor::supportMailPrefix
            || url.startsWith (Editor::supportMailPrefix + "?");
    }
}

//==============================================================================
Editor::Editor (Processor& processorToShow)
    : juce::AudioProcessorEditor (processorToShow),
      processor (processorToShow),
      bridge (processor, *this, UserPresetStore (UserPresetStore::getUserPresetsFile()),
              [this] (const juce::Identifier& eventId, const juce::var& payload)
              {
                  browser.emitEventIfBrowserIsVisible (eventId, payload);
                  // Tells the bridge whether the browser is visible, not whether the page handled
                  // the event.
                  return browser.isVisible();
              }),
      browser (options(), launcher, [this] { bridge.pageEnded(); })
{
    // Read before the size limits below resize the still empty editor: that
    // resize runs resized(), which overwrites the stored width.
    const int storedWidth = processor.editorWidth.load();

    setOpaque (true);
    addAndMakeVisible (browser);
    setResizable (true, false);
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    // A stored width below 1 counts as none; any other is clamped to the limits.
    const int width = storedWidth < 1 ? defaultWidth : juce::jlimit (minimumWidth, maximumWidth, storedWidth);
    // Height follows from width: 793 gives 793 * 992 / 1586 = 496.
    const int height = (int) std::round (width * 992.0 / 1586.0);
    setSize (width, height);

    browser.goToURL (web::BrowserComponent::getResourceProviderRoot() + "index.html");
    startTimerHz (30);
}

Editor::~Editor()
{
    // The bridge, destroyed after this, ends any gesture the page left open.
    stopTimer();
}

// Runs inside the constructor's initialiser list, before the browser exists; the two data sources
// capture the editor and ask the bridge later.
web::BrowserOptions Editor::options()
{
    auto result = web::BrowserOptions()
                      .withNativeIntegrationEnabled()
                      .withKeepPageLoadedWhenBrowserIsHidden()
                      .withResourceProvider (serveResource)
                      // As saved now, and with what is held for the session, also for a page loaded afresh.
                      .withInitialisationDataSource ("torvelPresets", [this] { return bridge.userPresetsText(); })
                      .withInitialisationDataSource ("torvelHeldPresets", [this] { return bridge.heldPresets(); })
                      .withInitialisationData ("torvelVersion", PageBridge::versionText)
                      .withNewestOnlyEvent ("torvelMeters");

    for (auto& entry : bridge.nativeFunctions())
        result = result.withNativeFunction (entry.name, std::move (entry.function), std::move (entry.unreadableCallReply));

    return result;
}

//==============================================================================
void Editor::paint (juce::Graphics& g)
{
    // The editor is declared opaque, so it must fill its whole area here.
    g.fillAll (background);
}

void Editor::resized()
{
    browser.setBounds (0, 0, getWidth(), getHeight());
    // Only the width is kept, since the constructor derives the height from it.
    processor.editorWidth.store (getWidth());
}

void Editor::timerCallback()
{
    // The standalone's window shows this editor for as long as it is open:
    // without this a close request that another X call has read off the
    // display's socket is never dispatched while the window stays idle.
    x11::QueuedXEventPump::dispatchQueuedEvents();
    bridge.timerTick();
}

//==============================================================================
Editor::Browser::Browser (const web::BrowserOptions& options, web::LinkLauncher& linkLauncher,
                          std::function<void()> pageEndedHandler)
    : web::BrowserComponent (options), launcher (linkLauncher), onPageEnded (std::move (pageEndedHandler))
{
}

void Editor::Browser::pageEnded()
{
    if (onPageEnded != nullptr)
        onPageEnded();
}

bool Editor::Browser::pageAboutToLoad (const juce::String& url)
{
    if (url == "about:blank" || url.startsWith (getResourceProviderRoot()))
        return true;

    if (isMakerLink (url))
        launcher.open (url);

    // Maker links have gone to the launcher by now and other addresses are dropped; neither
    // replaces the page.
    return false;
}

void Editor::Browser::newWindowAttemptingToLoad (const juce::String& url)
{
    // Called only for its side effect of launching maker links; the result is ignored as no window
    // is opened here.
    pageAboutToLoad (url);
}

//==============================================================================
std::optional<web::Resource> Editor::serveResource (const juce::String& path)
{
    int size = 0;
    const char* document = TorvelUi::getNamedResource (TorvelUi::namedResourceList[0], size);
    return serveDocument (path, document, size);
}

std::optional<web::Resource> Editor::serveDocument (const juce::String& path, const char* document, int size)
{
    // Drops the query, so "/index.html?a=1" is matched as "/index.html".
    const auto route = path.upToFirstOccurrenceOf ("?", false, false);

    if ((route != "/" && route != "/index.html") || document == nullptr || size < 1)
        return std::nullopt;

    // Bytes, not characters: everything but the inserted element stays as stored.
    std::string text (document, (size_t) size);
    const std::string head ("<head>");
    // The policy goes directly after the tag because a policy in a meta element does not cover
    // content that precedes it. With the tag at offset 20, the insertion is at 26.
    const auto at = text.find (head);

    if (at != std::string::npos)
        text.insert (at + head.size(), contentSecurityPolicyElement);

    web::Resource resource;
    const auto* bytes = reinterpret_cast<const std::byte*> (text.data());
    resource.data.assign (bytes, bytes + text.size());
    resource.mimeType = "text/html";
    return resource;
}
} // namespace torvel
