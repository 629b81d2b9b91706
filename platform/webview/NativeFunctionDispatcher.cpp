/*
 * Finds the function a page message names and calls it with the message's arguments and a
 * completion that sends the result back. The message is read twice, first for its name and result
 * id alone, then whole, so that a failure of the second reading can still be answered.
 */
#include "NativeFunctionDispatcher.h"

#include "InvokeEnvelope.h"
#include "JsonText.h"

#include <atomic>

namespace torvel::web
{

NativeFunctionDispatcher::NativeFunctionDispatcher (std::vector<NativeFunctionEntry> functionsToUse, EventSender sendEvent)
    : functions (std::move (functionsToUse)),
      target (std::make_shared<Target> (Target { std::move (sendEvent) }))
{
}

NativeFunctionDispatcher::~NativeFunctionDispatcher() = default;

void NativeFunctionDispatcher::handlePageMessage (const juce::String& text)
{
    const auto envelope = InvokeEnvelope::read (text);

    if (! envelope.has_value())
        return;

    // When two entries have the same name, the first one is called.
    const auto found = std::find_if (functions.begin(), functions.end(),
                                     [&] (const auto& entry) { return entry.name.toString() == envelope->name; });

    if (found == functions.end())
        return;

    auto completion = completionFor (envelope->resultId);

    // The arguments, parsed whole (nesting checked first: the framework's reader
    // recurses once per level).
    const auto message = parseJson (text);
    // A missing payload or params gives a void value, whose getArray() is null. The pointer leads
    // into message, which must outlive it.
    const auto* params = message.has_value() ? (*message)["payload"]["params"].getArray() : nullptr;

    if (params == nullptr)
    {
        completion (found->unreadableCallReply != nullptr ? found->unreadableCallReply() : juce::var());
        return;
    }

    const juce::Array<juce::var> arguments (*params);
    found->function (arguments, std::move (completion));
}

NativeFunctionCompletion NativeFunctionDispatcher::completionFor (const juce::var& resultId) const
{
    std::weak_ptr<Target> weakTarget = target;
    // Shared, since a completion can be copied: a flag held by value would let each copy answer
    // once.
    auto answered = std::make_shared<std::atomic<bool>> (false);

    return [weakTarget, answered, resultId] (const juce::var& result)
    {
        if (answered->exchange (true))
        {
            jassertfalse; // a native function must answer exactly once
            return;
        }

        // The lock keeps the sender alive until sendEvent returns.
        if (auto live = weakTarget.lock())
        {
            auto* reply = new juce::DynamicObject();
            reply->setProperty ("promiseId", resultId);
            reply->setProperty ("result", result);
            live->sendEvent (completeEventId, juce::var (reply));
        }
    };
}

} // namespace torvel::web
