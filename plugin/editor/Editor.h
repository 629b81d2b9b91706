#pragma once

#include "BrowserComponent.h"
#include "LinkLauncher.h"
#include "PageBridge.h"
#include "Processor.h"

#include <JuceHeader.h>

#include <optional>

namespace torvel
{
/** The plug-in's editor: one web view that shows the embedded page, sized at
    the faceplate's aspect and kept on that page. Its page bridge answers the
    page's native functions; its 30 Hz timer pushes meters and changes, and
    hands the framework the X events that wait in Xlib's queue. */
class Editor : public juce::AudioProcessorEditor,
               private juce::Timer
{
public:
    explicit Editor (Processor& processorToShow);
    ~Editor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    /** The web view. It stays on the page: only the blank page and the
        resource provider's own addresses load; the maker's web and mail links
        open outside; nothing else loads and no second window opens. When the
        page goes with its process, the bridge hears of it (onPageEnded). */
    class Browser : public web::BrowserComponent
    {
    public:
        Browser (const web::BrowserOptions& options, web::LinkLauncher& linkLauncher,
                 std::function<void()> onPageEnded = nullptr);

        bool pageAboutToLoad (const juce::String& url) override;
        void newWindowAttemptingToLoad (const juce::String& url) override;
        void pageEnded() override;

    private:
        web::LinkLauncher& launcher;
        std::function<void()> onPageEnded;
    };

    /** The maker's web site; ends in "/" so that only its own pages match. */
    static const juce::String makerWebPrefix;
    /** The maker's support mail link; matches itself, or itself and a query. */
    static const juce::String supportMailPrefix;

    /** The resource provider: the embedded page document at "/" and
        "/index.html" (any query ignored), with the content-security-policy
        element right after its first "<head>"; nothing for any other path. */
    static std::optional<web::Resource> serveResource (const juce::String& path);

    /** serveResource for a given document (bytes and count). */
    static std::optional<web::Resource> serveDocument (const juce::String& path, const char* document, int size);

    static const char* const contentSecurityPolicyElement;

    static constexpr int defaultWidth = 1110;
    static constexpr int minimumWidth = 793, minimumHeight = 496;
    static constexpr int maximumWidth = 2379, maximumHeight = 1488;
    static constexpr double aspectRatio = 1586.0 / 992.0;

    /** The editor's side of the page conversation. */
    PageBridge& getPageBridge() noexcept { return bridge; }

private:
    web::BrowserOptions options();
    void timerCallback() override;

    Processor& processor;
    web::SystemLinkLauncher launcher;
    PageBridge bridge;   // before the browser: the browser's options call into it
    Browser browser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace torvel
