#include "InvokeEnvelope.h"

#include "JsonText.h"

#include <functional>
#include <string>

namespace torvel::web
{

namespace
{
    /** Walks JSON text byte by byte (UTF-8: every byte of a character beyond
        ASCII is above 0x7f, so none is taken for a quote or a bracket). Each
        step returns false where the text stops being readable. Iterative, so
        nesting costs no stack. */
    class Walker
    {
    public:
        explicit Walker (std::string textToWalk) : text (std::move (textToWalk)) {}

        using MemberReader = std::function<bool (const std::string& key)>;

        /** An object; for each member, readMember gets its key (as written,
            quotes included) with the walker on its value, and must pass it. */
        bool object (const MemberReader& readMember)
        {
            if (! take ('{'))
                return false;

            if (take ('}'))
                return true;

            for (;;)
            {
                const auto key = stringLiteral();

                if (! key.has_value() || ! take (':') || ! readMember (*key))
                    return false;

                if (take ('}'))
                    return true;

                if (! take (','))
                    return false;
            }
        }

        /** A string as written, quotes and escapes included. */
        std::optional<std::string> stringLiteral()
        {
            skipSpace();

            if (at >= text.size() || text[at] != '"')
                return std::nullopt;

            const auto start = at++;

            while (at < text.size())
            {
                if (text[at] == '\\')
                    at += 2;
                else if (text[at++] == '"')
                    return text.substr (start, at - start);
            }

            return std::nullopt;
        }

        /** A number, true, false or null as written: up to the next separator. */
        std::optional<std::string> scalar()
        {
            skipSpace();
            const auto start = at;

            while (at < text.size() && ! isSeparator (text[at]))
                ++at;

            if (at == start)
                return std::nullopt;

            return text.substr (start, at - start);
        }

        bool skipValue()
        {
            skipSpace();

            if (at >= text.size())
                return false;

            if (text[at] == '"')
                return stringLiteral().has_value();

            if (text[at] != '{' && text[at] != '[')
                return scalar().has_value();

            for (int depth = 0; at < text.size();)
            {
                const char c = text[at];

                if (c == '"')
                {
                    if (! stringLiteral().has_value())
                        return false;

                    continue;
                }

                ++at;

                if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    return true;
            }

            return false;
        }

        bool next (char c)
        {
            skipSpace();
            return at < text.size() && text[at] == c;
        }

    private:
        static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
        static bool isSeparator (char c) { return isSpace (c) || c == ',' || c == '}' || c == ']' || c == ':'; }

        void skipSpace()
        {
            while (at < text.size() && isSpace (text[at]))
                ++at;
        }

        bool take (char c)
        {
            if (! next (c))
                return false;

            ++at;
            return true;
        }

        std::string text;
        size_t at = 0;
    };

    /** One JSON value written alone, read by the framework's reader. */
    juce::var valueOf (const std::string& written)
    {
        const auto array = parseJson ("[" + juce::String::fromUTF8 (written.data(), (int) written.size()) + "]");
        return array.has_value() && array->size() == 1 ? (*array)[0] : juce::var();
    }
}

std::optional<InvokeEnvelope> InvokeEnvelope::read (const juce::String& text)
{
    Walker walker (text.toStdString());
    juce::var eventId, name, resultId;

    // A member's value into `into`: read when it is a string (or a scalar), else
    // skipped and left void, so a later key of the same name overrides as in a parse.
    const auto readString = [&walker] (juce::var& into)
    {
        into = juce::var();

        if (! walker.next ('"'))
            return walker.skipValue();

        const auto written = walker.stringLiteral();
        into = written.has_value() ? valueOf (*written) : juce::var();
        return written.has_value();
    };

    const auto readScalar = [&walker] (juce::var& into)
    {
        into = juce::var();

        if (walker.next ('"') || walker.next ('{') || walker.next ('['))
            return walker.skipValue();

        const auto written = walker.scalar();
        into = written.has_value() ? valueOf (*written) : juce::var();
        return written.has_value();
    };

    const auto readPayloadMember = [&] (const std::string& key)
    {
        if (key == "\"name\"")
            return readString (name);

        if (key == "\"resultId\"")
            return readScalar (resultId);

        return walker.skipValue();
    };

    const bool readable = walker.object ([&] (const std::string& key)
    {
        if (key == "\"eventId\"")
            return readString (eventId);

        if (key == "\"payload\"")
        {
            name = resultId = juce::var();
            return walker.next ('{') ? walker.object (readPayloadMember) : walker.skipValue();
        }

        return walker.skipValue();
    });

    const bool numericId = resultId.isInt() || resultId.isInt64() || resultId.isDouble();

    if (! readable || ! eventId.isString() || eventId.toString() != "__juce__invoke" || ! name.isString() || ! numericId)
        return std::nullopt;

    return InvokeEnvelope { name.toString(), resultId };
}

} // namespace torvel::web
