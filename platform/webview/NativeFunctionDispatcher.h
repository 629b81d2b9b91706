#pragma once

#include "BrowserOptions.h"

#include <memory>

namespace torvel::web
{

/** Turns the page's posted invoke messages into calls of the registered native
    functions and their completions into "__juce__complete" replies.

    A call whose function and result id can be read (see InvokeEnvelope) and
    that names a registered function is always answered once: by the function,
    or, when its arguments cannot be read (the message does not parse whole, or
    params is not an array), by that function's reply to an unreadable call,
    without calling it. Anything else (not an invoke, no numeric resultId, a
    name no function has) gets no reply: nobody can be waiting on it. A
    completion answers at most once; a completion called after the dispatcher
    is gone does nothing. Message thread only. */
class NativeFunctionDispatcher
{
public:
    /** Sends one event to the page. */
    using EventSender = std::function<void (const juce::String& eventId, const juce::var& payload)>;

    NativeFunctionDispatcher (std::vector<NativeFunctionEntry> functions, EventSender sendEvent);
    ~NativeFunctionDispatcher();

    void handlePageMessage (const juce::String& text);

    static constexpr const char* invokeEventId = "__juce__invoke";
    static constexpr const char* completeEventId = "__juce__complete";

private:
    struct Target
    {
        EventSender sendEvent;
    };

    NativeFunctionCompletion completionFor (const juce::var& resultId) const;

    std::vector<NativeFunctionEntry> functions;
    std::shared_ptr<Target> target;
};

} // namespace torvel::web
