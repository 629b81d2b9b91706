#include "NativeFunctionDispatcher.h"

#include <atomic>

namespace torvel::web
{

namespace
{
    // The framework's JSON parser recurses once per nesting level, so deeply
    // nested text would exhaust the stack. Our own messages nest a few levels.
    constexpr int maximumNesting = 64;

    bool nestsTooDeep (const juce::String& text)
    {
        int depth = 0;
        bool inString = false;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (inString)
            {
                if (c == '\\' && ! p.isEmpty())
                    p.getAndAdvance();
                else if (c == '"')
                    inString = false;
            }
            else if (c == '"')
            {
                inString = true;
            }
            else if (c == '[' || c == '{')
            {
                if (++depth > maximumNesting)
                    return true;
            }
            else if (c == ']' || c == '}')
            {
                --depth;
            }
        }

        return false;
    }
}

NativeFunctionDispatcher::NativeFunctionDispatcher (std::vector<std::pair<juce::Identifier, NativeFunction>> functionsToUse,
                                                    EventSender sendEvent)
    : functions (std::move (functionsToUse)),
      target (std::make_shared<Target> (Target { std::move (sendEvent) }))
{
}

NativeFunctionDispatcher::~NativeFunctionDispatcher() = default;

void NativeFunctionDispatcher::handlePageMessage (const juce::String& text)
{
    if (nestsTooDeep (text))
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
