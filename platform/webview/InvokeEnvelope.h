#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace torvel::web
{

/** What a native call needs to be answered: the function's name and the id the
    page waits on. Read from the message's text without parsing its arguments, so
    a call whose arguments the framework's JSON reader rejects (a string holding
    \u0000, nesting too deep) can still be answered.

    The message reads when it is one JSON object whose strings close and whose
    brackets balance, holding an "eventId" that is the text "__juce__invoke" and
    a "payload" object with a "name" text and a numeric "resultId" (a later key
    of the same name counts, as in a parse). Anything inside the other values is
    skipped unread. */
struct InvokeEnvelope
{
    juce::String name;
    juce::var resultId;

    /** Nothing when the text is not such a message. */
    static std::optional<InvokeEnvelope> read (const juce::String& text);
};

} // namespace torvel::web
