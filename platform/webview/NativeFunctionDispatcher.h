#pragma once

#include "BrowserOptions.h"

#include <memory>

namespace torvel::web
{

/** Turns the page's posted invoke messages into calls of the registered native
    functions and their completions into "__juce__complete" replies.

    A message that is not an invoke with a name (text), params (an array) and a
    numeric resultId, or that names no registered function, gets no reply. A
    completion answers at most once; a completion called after the dispatcher
    is gone does nothing. Message thread only. */
class NativeFunctionDispatcher
{
public:
    /** Sends one event to the page. */
    using EventSender = std::function<void (const juce::String& eventId, const juce::var& payload)>;

    NativeFunctionDispatcher (std::vector<std::pair<juce::Identifier, NativeFunction>> functions,
                              EventSender sendEvent);
    ~NativeFunctionDispatcher();

    void handlePageMessage (const juce::String& text);

    static constexpr const char* invokeEventId = "__juce__invoke";
    static constexpr const char* completeEventId = "__juce__complete";

private:
    struct Target
    {
        EventSender sendEvent;
    };

    std::vector<std::pair<juce::Identifier, NativeFunction>> functions;
    std::shared_ptr<Target> target;
};

} // namespace torvel::web
