#pragma once

#include "Resource.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace torvel::web
{

/** Called exactly once with the reply of a native function. */
using NativeFunctionCompletion = std::function<void (const juce::var& result)>;

/** A function the page calls by name; gets the call's arguments. */
using NativeFunction = std::function<void (const juce::Array<juce::var>& arguments,
                                           NativeFunctionCompletion completion)>;

/** A native function's reply to a call of it whose arguments cannot be read (its
    message does not parse whole): what it answers arguments it cannot use. */
using UnreadableCallReply = std::function<juce::var()>;

/** A native function as the page finds it: by name, with its reply to a call
    whose arguments cannot be read (none: a void reply). */
struct NativeFunctionEntry
{
    juce::Identifier name;
    NativeFunction function;
    UnreadableCallReply unreadableCallReply = nullptr;
};

/** Answers a request under the provider root; gets the path with its leading
    "/" (and any query). Nothing means 404. */
using ResourceProvider = std::function<std::optional<Resource> (const juce::String& path)>;

/** Gives an initialisation value as it stands now. */
using InitialisationDataSource = std::function<juce::var()>;

/** How a BrowserComponent is set up, built by chaining the with... calls. */
class BrowserOptions
{
public:
    [[nodiscard]] BrowserOptions withNativeIntegrationEnabled (bool enabled = true) const;
    [[nodiscard]] BrowserOptions withKeepPageLoadedWhenBrowserIsHidden (bool keep = true) const;
    [[nodiscard]] BrowserOptions withResourceProvider (ResourceProvider provider,
                                                       std::optional<juce::String> allowedOrigin = std::nullopt) const;
    /** Values given under the same name collect, in order, in one array. */
    [[nodiscard]] BrowserOptions withInitialisationData (const juce::String& name, const juce::var& value) const;
    /** A value read afresh whenever the page is set up: when the view starts, and again
        when it loads the page anew after its web process or helper was replaced, so a
        value that changed while the window was open (a file the page edits) is current. */
    [[nodiscard]] BrowserOptions withInitialisationDataSource (const juce::String& name, InitialisationDataSource source) const;
    [[nodiscard]] BrowserOptions withNativeFunction (const juce::Identifier& name, NativeFunction function,
                                                     UnreadableCallReply unreadableCallReply = nullptr) const;
    /** Events with this id replace one another while the page does not read:
        the page gets the newest, not every one (for values sent over and over). */
    [[nodiscard]] BrowserOptions withNewestOnlyEvent (const juce::Identifier& eventId) const;

    bool isNativeIntegrationEnabled() const noexcept { return nativeIntegration; }
    bool keepsPageLoadedWhenHidden() const noexcept { return keepPageLoaded; }
    const ResourceProvider& getResourceProvider() const noexcept { return provider; }
    const std::optional<juce::String>& getAllowedOrigin() const noexcept { return allowedOrigin; }

    /** Name -> array of values, in the order the names were first given; every
        source is read here. */
    juce::var getInitialisationData() const;

    bool isNewestOnlyEvent (const juce::String& eventId) const { return newestOnlyEvents.contains (eventId); }

    const std::vector<NativeFunctionEntry>& getNativeFunctions() const noexcept
    {
        return nativeFunctions;
    }

private:
    bool nativeIntegration = false;
    bool keepPageLoaded = false;
    ResourceProvider provider;
    std::optional<juce::String> allowedOrigin;
    std::vector<std::pair<juce::String, InitialisationDataSource>> initialisationData;
    std::vector<NativeFunctionEntry> nativeFunctions;
    juce::StringArray newestOnlyEvents;
};

} // namespace torvel::web
