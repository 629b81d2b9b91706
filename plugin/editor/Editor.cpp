#include "Editor.h"

#include "BinaryData.h"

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
    constexpr const char* versionText = "1.2.0";
    const juce::Colour background (16, 17, 18);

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
      browser (options(), launcher)
{
    // Read before the size limits below resize the still empty editor: that
    // resize runs resized(), which overwrites the stored width.
    const int storedWidth = processor.editorWidth.load();

    setOpaque (true);
    addAndMakeVisible (browser);
    setResizable (true, false);
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    const int width = storedWidth < 1 ? defaultWidth : juce::jlimit (minimumWidth, maximumWidth, storedWidth);
    const int height = (int) std::round (width * 992.0 / 1586.0);
    setSize (width, height);

    browser.goToURL (web::BrowserComponent::getResourceProviderRoot() + "index.html");
    startTimerHz (30);
}

Editor::~Editor()
{
    stopTimer();

    // A gesture the page began is never left open in the host.
    for (const auto& id : openGestures)
        if (auto* parameter = processor.apvts.getParameter (id))
            parameter->endChangeGesture();
}

web::BrowserOptions Editor::options()
{
    using Handler = void (Editor::*) (const juce::Array<juce::var>&, web::NativeFunctionCompletion);
    const std::pair<const char*, Handler> nativeFunctions[] = {
        { "torvelHello", &Editor::handleHello },
        { "torvelSetState", &Editor::handleSetState },
        { "torvelSetParam", &Editor::handleSetParam },
        { "torvelGesture", &Editor::handleGesture },
        { "torvelClearPeak", &Editor::handleClearPeak },
        { "torvelPresets", &Editor::handlePresets },
        { "torvelPresetAdda", &Editor::handlePresetAdda },
        { "torvelView", &Editor::handleView },
        { "torvelResize", &Editor::handleResize },
    };

    auto result = web::BrowserOptions()
                      .withNativeIntegrationEnabled()
                      .withKeepPageLoadedWhenBrowserIsHidden()
                      .withResourceProvider (serveResource)
                      .withInitialisationData ("torvelPresets", "{}")
                      .withInitialisationData ("torvelVersion", versionText);

    for (const auto& [name, handler] : nativeFunctions)
    {
        result = result.withNativeFunction (name, [this, handler = handler] (const juce::Array<juce::var>& args,
                                                                            web::NativeFunctionCompletion done)
        {
            (this->*handler) (args, std::move (done));
        });
    }

    return result;
}

//==============================================================================
void Editor::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void Editor::resized()
{
    browser.setBounds (0, 0, getWidth(), getHeight());
    processor.editorWidth.store (getWidth());
}

void Editor::timerCallback()
{
}

//==============================================================================
// The native functions answer with nothing until their state handling is in.
void Editor::handleHello (const juce::Array<juce::var>&, web::NativeFunctionCompletion done) { done ({}); }
void Editor::handleSetState (const juce::Array<juce::var>&, web::NativeFunctionCompletion done) { done ({}); }
void Editor::handleSetParam (const juce::Array<juce::var>&, web::NativeFunctionCompletion done) { done ({}); }
void Editor::handleGesture (const juce::Array<juce::var>&, web::NativeFunctionCompletion done) { done ({}); }
void Editor::handleClearPeak (const juce::Array<juce::var>&, web::NativeFunctionCompletion done) { done ({}); }
void Editor::handlePresets (const juce::Array<juce::var>&, web::NativeFunctionCompletion done) { done ({}); }
void Editor::handlePresetAdda (const juce::Array<juce::var>&, web::NativeFunctionCompletion done) { done ({}); }
void Editor::handleView (const juce::Array<juce::var>&, web::NativeFunctionCompletion done) { done ({}); }
void Editor::handleResize (const juce::Array<juce::var>&, web::NativeFunctionCompletion done) { done ({}); }

//==============================================================================
Editor::Browser::Browser (const web::BrowserOptions& options, web::LinkLauncher& linkLauncher)
    : web::BrowserComponent (options), launcher (linkLauncher)
{
}

bool Editor::Browser::pageAboutToLoad (const juce::String& url)
{
    if (url == "about:blank" || url.startsWith (getResourceProviderRoot()))
        return true;

    if (isMakerLink (url))
        launcher.open (url);

    return false;
}

void Editor::Browser::newWindowAttemptingToLoad (const juce::String& url)
{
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
    const auto route = path.upToFirstOccurrenceOf ("?", false, false);

    if ((route != "/" && route != "/index.html") || document == nullptr || size < 1)
        return std::nullopt;

    // Bytes, not characters: everything but the inserted element stays as stored.
    std::string text (document, (size_t) size);
    const std::string head ("<head>");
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
