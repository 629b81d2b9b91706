/*
 * Turns values into JSON text and JSON text back into values. Writing is one recursive pass over
 * the value into a memory stream. Reading takes three steps in a fixed order: a scan of the raw
 * brackets, which turns away what is too deep for the framework's recursive parser or has text
 * after the value, then that parser, then a pass that joins surrogate pairs in strings and
 * property names.
 */
#include "JsonText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace torvel::web
{

namespace
{
    void writeEscaped (juce::OutputStream& out, juce::juce_wchar c)
    {
        out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
    }

    bool isMarkup (juce::juce_wchar c)
    {
        return c == '<' || c == '>' || c == '&';
    }

    // The shortest text that reads back as the same double; whole numbers keep
    // a ".0", as the framework writes them.
    void writeNumber (juce::OutputStream& out, double number)
    {
        if (! std::isfinite (number))
        {
            out << "null";
            return;
        }

        // A double's shortest form takes at most 24 characters (-2.2250738585072014e-308), so it
        // fits; to_chars adds no terminator, hence the explicit length.
        char text[32];
        const auto end = std::to_chars (std::begin (text), std::end (text), number).ptr;
        out.write (text, (size_t) (end - text));

        // 3 is written as "3" and gains the ".0"; 0.5 and 1e+30 already differ from an integer.
        if (std::find_if (text, end, [] (char c) { return c == '.' || c == 'e'; }) == end)
            out << ".0";
    }

    void writeString (juce::OutputStream& out, const juce::String& text, JsonEscaping escaping)
    {
        out << '"';

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            // Quote and backslash are printable too, so they must be caught before the range test
            // that writes a byte as it is.
            if (c == '"')
                out << "\\\"";
            else if (c == '\\')
                out << "\\\\";
            else if (c >= 0x20 && c < 0x7f && ! (escaping == JsonEscaping::script && isMarkup (c)))
                out.writeByte (static_cast<char> (c));
            else if (c > 0xffff)
            {
                const auto offset = c - 0x10000;
                writeEscaped (out, 0xd800 + (offset >> 10));
                writeEscaped (out, 0xdc00 + (offset & 0x3ff));
            }
            else
                writeEscaped (out, c);
        }

        out << '"';
    }

    // Calls itself once per level of nesting; a value that passes none of the type tests ends as
    // null.
    void write (juce::OutputStream& out, const juce::var& value, JsonEscaping escaping)
    {
        if (value.isString())
        {
            writeString (out, value.toString(), escaping);
        }
        else if (value.isBool())
        {
            out << (static_cast<bool> (value) ? "true" : "false");
        }
        else if (value.isInt() || value.isInt64())
        {
            out << juce::String (static_cast<juce::int64> (value));
        }
        else if (value.isDouble())
        {
            writeNumber (out, static_cast<double> (value));
        }
        else if (const auto* array = value.getArray())
        {
            out << '[';

            for (int i = 0; i < array->size(); ++i)
            {
                if (i > 0)
                    out << ',';

                write (out, array->getReference (i), escaping);
            }

            out << ']';
        }
        else if (auto* object = value.getDynamicObject())
        {
            out << '{';
            bool first = true;

            for (const auto& property : object->getProperties())
            {
                if (! first)
                    out << ',';

                first = false;
                writeString (out, property.name.toString(), escaping);
                out << ':';
                write (out, property.value, escaping);
            }

            out << '}';
        }
        else
        {
            out << "null";
        }
    }

    /** Walks a text's brackets outside strings: the deepest nesting, and where
        the first top-level object or array ends (npos-like -1 when it does not). */
    struct Structure
    {
        int deepest = 0;
        int firstValueEnd = -1;
    };

    // Positions count characters, not bytes, because parseJson() hands firstValueEnd to
    // substring(): {"a":1} x gives deepest 1 and an end of 7. The kinds of bracket are not
    // matched, which is left to the parser. Past stopAbove the scan ends early, so firstValueEnd
    // may then still be -1.
    Structure structureOf (const juce::String& text, int stopAbove)
    {
        Structure result;
        int depth = 0;
        int index = 0;
        bool inString = false;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++index)
        {
            const auto c = p.getAndAdvance();

            if (inString)
            {
                // The escaped character is stepped over, so that \" does not close the string;
                // index has to move with it or firstValueEnd would fall short.
                if (c == '\\' && ! p.isEmpty())
                {
                    p.getAndAdvance();
                    ++index;
                }
                else if (c == '"')
                {
                    inString = false;
                }
            }
            else if (c == '"')
            {
                inString = true;
            }
            else if (c == '[' || c == '{')
            {
                result.deepest = juce::jmax (result.deepest, ++depth);

                if (depth > stopAbove)
                    return result;
            }
            else if (c == ']' || c == '}')
            {
                // Only the first return to depth 0 counts: in [1][2] the end stays at 3, and [2]
                // is left over as trailing text.
                if (--depth == 0 && result.firstValueEnd < 0)
                    result.firstValueEnd = index + 1;
            }
        }

        return result;
    }
}

namespace
{
    bool isSurrogate (juce::juce_wchar c) { return c >= 0xd800 && c <= 0xdfff; }

    bool holdsSurrogate (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            if (isSurrogate (p.getAndAdvance()))
                return true;

        return false;
    }

    // The framework's parser turns each \uXXXX of a pair into a character of
    // its own; join the pairs again, so that a name read from a file equals the
    // same name sent by the page. A lone half stays as it is.
    juce::String joinSurrogates (const juce::String& text)
    {
        juce::String joined;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            // At the end of the text this reads the terminating zero, which is no low half, so a
            // final high half is kept alone.
            const auto next = *p;

            if (c >= 0xd800 && c <= 0xdbff && next >= 0xdc00 && next <= 0xdfff)
            {
                p.getAndAdvance();
                // 0xd83d and 0xde00 give 0x10000 + 0xf400 + 0x200 = 0x1f600.
                joined += juce::String::charToString (0x10000 + ((c - 0xd800) << 10) + (next - 0xdc00));
            }
            else
            {
                joined += juce::String::charToString (c);
            }
        }

        return joined;
    }

    // Arrays are changed in place, so the value must not be shared with a holder that expects it
    // unchanged; parseJson() passes one it has just parsed. Objects are rebuilt, because their
    // names may change as well.
    juce::var withJoinedSurrogates (const juce::var& value)
    {
        if (value.isString())
            return holdsSurrogate (value.toString()) ? juce::var (joinSurrogates (value.toString())) : value;

        if (auto* array = value.getArray())
        {
            for (auto& element : *array)
                element = withJoinedSurrogates (element);

            return value;
        }

        if (auto* object = value.getDynamicObject())
        {
            auto* rebuilt = new juce::DynamicObject();

            for (const auto& property : object->getProperties())
            {
                const auto name = property.name.toString();
                rebuilt->setProperty (holdsSurrogate (name) ? juce::Identifier (joinSurrogates (name)) : property.name,
                                      withJoinedSurrogates (property.value));
            }

            return rebuilt;
        }

        return value;
    }
}

juce::String toJson (const juce::var& value, JsonEscaping escaping)
{
    juce::MemoryOutputStream out;
    write (out, value, escaping);
    return out.toString();
}

bool nestsDeeperThan (const juce::String& text, int depth)
{
    // With the limit as the stopping point, the scan ends at the first bracket beyond it: for
    // depth 2, [[[ already gives 3.
    return structureOf (text, depth).deepest > depth;
}

std::optional<juce::var> parseJson (const juce::String& text)
{
    const auto structure = structureOf (text, maximumJsonNesting);

    // No first end means an empty text, a bare scalar or a bracket left open. This has to come
    // before the parse, which would otherwise recurse as deep as the text asks.
    if (structure.deepest > maximumJsonNesting || structure.firstValueEnd < 0
        || ! text.substring (structure.firstValueEnd).trim().isEmpty())
        return std::nullopt;

    juce::var result;

    if (juce::JSON::parse (text, result).failed() || ! (result.isObject() || result.isArray()))
        return std::nullopt;

    return withJoinedSurrogates (result);
}

} // namespace torvel::web
