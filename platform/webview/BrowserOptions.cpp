/*
 * Builds settings by value: a with... call copies the whole object, changes the copy and returns
 * it, so the object it was called on stays as it was and calls can be chained. Initialisation data
 * is kept as functions, which run only when getInitialisationData() gathers their results by name.
 */
#include "BrowserOptions.h"

namespace torvel::web
{

BrowserOptions BrowserOptions::withNativeIntegrationEnabled (bool enabled) const
{
    auto copy = *this;
    copy.nativeIntegration = enabled;
    return copy;
}

BrowserOptions BrowserOptions::withKeepPageLoadedWhenBrowserIsHidden (bool keep) const
{
    auto copy = *this;
    copy.keepPageLoaded = keep;
    return copy;
}

BrowserOptions BrowserOptions::withResourceProvider (ResourceProvider newProvider,
                                                     std::optional<juce::String> origin) const
{
    auto copy = *this;
    copy.provider = std::move (newProvider);
    copy.allowedOrigin = std::move (origin);
    return copy;
}

BrowserOptions BrowserOptions::withInitialisationData (const juce::String& name, const juce::var& value) const
{
    // Wraps the fixed value in a source, so getInitialisationData() has one kind of entry to read.
    return withInitialisationDataSource (name, [value] { return value; });
}

BrowserOptions BrowserOptions::withInitialisationDataSource (const juce::String& name, InitialisationDataSource source) const
{
    auto copy = *this;
    copy.initialisationData.emplace_back (name, std::move (source));
    return copy;
}

BrowserOptions BrowserOptions::withNativeFunction (const juce::Identifier& name, NativeFunction function,
                                                   UnreadableCallReply unreadableCallReply) const
{
    auto copy = *this;
    copy.nativeFunctions.push_back ({ name, std::move (function), std::move (unreadableCallReply) });
    return copy;
}

BrowserOptions BrowserOptions::withNewestOnlyEvent (const juce::Identifier& eventId) const
{
    auto copy = *this;
    copy.newestOnlyEvents.addIfNotAlreadyThere (eventId.toString());
    return copy;
}

juce::var BrowserOptions::getInitialisationData() const
{
    auto* object = new juce::DynamicObject();
    // The var shares ownership from here on, so the object is freed even if a source throws.
    juce::var result (object);

    for (const auto& [name, source] : initialisationData)
    {
        const juce::Identifier key (name);

        if (! object->hasProperty (key))
            object->setProperty (key, juce::Array<juce::var>());

        // getArray() points at the array the object holds, so the value is added in place: a=1,
        // b=2, a=3 gives a: [1, 3] and b: [2].
        object->getProperty (key).getArray()->add (source());
    }

    return result;
}

} // namespace torvel::web
