#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace torvel::web
{

/** How a JSON text is escaped. Both are pure ASCII: quotes and backslashes
    are escaped, every other character outside printable ASCII (control
    characters, U+2028/U+2029, letters beyond ASCII) is written as \uXXXX. */
enum class JsonEscaping
{
    plain,  ///< for files and comparisons
    script  ///< also "<", ">" and "&", so the text is safe inside a script element
};

/** Single-line JSON text of a value: objects keep their property order,
    non-finite numbers and values JSON cannot hold (void, undefined, methods,
    binary data) become null. */
juce::String toJson (const juce::var& value, JsonEscaping escaping = JsonEscaping::plain);

/** Deepest nesting of objects and arrays a text may have before it is parsed:
    the framework's parser recurses once per level. */
constexpr int maximumJsonNesting = 64;

/** True when the text's objects and arrays (outside strings) nest deeper than
    the given depth. */
bool nestsDeeperThan (const juce::String& text, int depth);

/** Parses a text holding one JSON object or array and nothing else but
    whitespace; nothing when it does not parse, holds more, is empty or nests
    deeper than maximumJsonNesting. */
std::optional<juce::var> parseJson (const juce::String& text);

} // namespace torvel::web
