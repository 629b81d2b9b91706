#include "NativeFunctionDispatcher.h"

#include "JsonText.h"

#include <atomic>

namespace torvel::web
{

NativeFunctionDispatcher::NativeFunctionDispatcher (std::vector<std::pair<juce::Identifier, NativeFunction>> functionsToUse,
                                                    EventSender sendEvent)
    : functions (std::move (functionsToUse)),
      target (std::make_shared<Target> (Target { std::move (sendEvent) }))
{
}

NativeFunctionDispatcher::~NativeFunctionDispatcher() = default;

void NativeFunctionDispatcher::handlePageMessage (const juce::String& text)
{
    // The framework's JSON parser recurses once per nesting level.
    if (nestsDeeperThan (text, maximumJsonNesting))
        return;

    const auto message = juce::JSON::parse (text);

    if (! message.isObject() || message["eventId"].toString() != invokeEventId)
        return;

    const auto payload = message["payload"];
    const auto name = payload["name"];
    const auto params = payload["params"];
    const auto resultId = payload["resultId"];

    if (! payload.isObject() || ! name.isString() || ! params.isArray()
        || ! (resultId.isInt() || resultId.isInt64() || resultId.isDouble()))
        return;

    const auto found = std::find_if (functions.begin(), functions.end(),
                                     [&] (const auto& entry) { return entry.first.toString() == name.toString(); });

    if (found == functions.end())
        return;

    std::weak_ptr<Target> weakTarget = target;
    auto answered = std::make_shared<std::atomic<bool>> (false);

    NativeFunctionCompletion completion = [weakTarget, answered, resultId] (const juce::var& result)
    {
        if (answered->exchange (true))
        {
            jassertfalse; // a native function must answer exactly once
            return;
        }

        if (auto live = weakTarget.lock())
        {
            auto* reply = new juce::DynamicObject();
            reply->setProperty ("promiseId", resultId);
            reply->setProperty ("result", result);
            live->sendEvent (completeEventId, juce::var (reply));
        }
    };

    const juce::Array<juce::var> arguments (*params.getArray());
    found->second (arguments, std::move (completion));
}

} // namespace torvel::web
