/*
 * Checks JSON text and rewrites each value compactly in ASCII: whitespace between tokens is
 * dropped and characters beyond ASCII become escapes, while numbers and existing escapes stay as
 * written. readObject and readArray split just the outermost level, and the text of a value they
 * return can be given to them again to go one level deeper. Both drive a Reader, whose methods
 * share one position and move it past what they accept. A failed token may leave half-written
 * output, so the whole read is then given up; only a failed take lets the caller try something
 * else.
 */
#include "RawJson.h"

#include <unordered_map>

namespace torvel
{
namespace
{
    bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    bool isDigit (char c) { return c >= '0' && c <= '9'; }

    int hexDigit (char c)
    {
        if (isDigit (c))
            return c - '0';

        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;

        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;

        // No hex digit; escape relies on a negative result to refuse the text.
        return -1;
    }

    void appendEscaped (std::string& out, char16_t unit)
    {
        static constexpr char hex[] = "0123456789abcdef";
        out += "\\u";

        // Goes from the highest four bits to the lowest: 0x00d7 gives 0, 0, d, 7, so four digits
        // are written for each unit.
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(unit >> shift) & 0xf];
    }

    void appendUnits (std::u16string* chars, char32_t codePoint)
    {
        // Callers that want only the compact text pass null.
        if (chars == nullptr)
            return;

        if (codePoint < 0x10000)
        {
            *chars += (char16_t) codePoint;
            return;
        }

        // Splits the code point into a surrogate pair: U+1F600 leaves 0xf600, whose upper bits
        // 0x3d give 0xd83d and whose lower ten bits 0x200 give 0xde00.
        codePoint -= 0x10000;
        *chars += (char16_t) (0xd800 + (codePoint >> 10));
        *chars += (char16_t) (0xdc00 + (codePoint & 0x3ff));
    }

    /** Reads tokens from a position on, appending each one's compact text. */
    struct Reader
    {
        // A view, not a copy: the text must outlive the Reader. What is read out of it is copied
        // into strings.
        std::string_view in;
        size_t at = 0;

        bool atEnd() const { return at >= in.size(); }
        // Does not check for the end, so callers must have ruled out atEnd first.
        char peek() const { return in[at]; }

        void skipSpace()
        {
            while (! atEnd() && isSpace (peek()))
                ++at;
        }

        // Takes c if it is the next character after any whitespace. On failure only the whitespace
        // has been passed and nothing is written, so the caller can try another character.
        bool take (char c, std::string* out)
        {
            skipSpace();

            if (atEnd() || peek() != c)
                return false;

            ++at;

            if (out != nullptr)
                *out += c;

            return true;
        }

        // One character beyond ASCII, UTF-8 encoded; written as escapes. A
        // surrogate's own three bytes are taken as that unit: the framework's
        // strings carry a lone one so.
        bool multiByte (std::string& out, std::u16string* chars)
        {
            const auto lead = (unsigned char) peek();
            // The first byte tells the length. A continuation byte, 0x80 to 0xbf, cannot start a
            // character and gives 0.
            const int length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
            // The least code point for each length, used to refuse needlessly long encodings: 0xc0
            // 0xaf decodes to 0x2f, which is below 0x80.
            static constexpr char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };

            if (length == 0 || lead > 0xf4 || at + (size_t) length > in.size())
                return false;

            // The shifted mask keeps the lead byte's payload: for 0xc3 0x97 it is 0xc3 & 0x1f = 3,
            // and 3 << 6 | 0x17 makes 0xd7.
            char32_t codePoint = lead & (0x7f >> length);

            for (int i = 1; i < length; ++i)
            {
                const auto next = (unsigned char) in[at + (size_t) i];

                if ((next & 0xc0) != 0x80)
                    return false;

                codePoint = (codePoint << 6) | (next & 0x3f);
            }

            // A lead byte of 0xf4 can still reach past the last code point, as 0xf4 0x90 0x80 0x80
            // does with 0x110000, hence the upper test as well.
            if (codePoint < smallest[length] || codePoint > 0x10ffff)
                return false;

            std::u16string units;
            appendUnits (&units, codePoint);

            for (auto unit : units)
                appendEscaped (out, unit);

            if (chars != nullptr)
                *chars += units;

            at += (size_t) length;
            return true;
        }

        // Reads one escape, with the position on its backslash. The text is copied as written
        // while chars gets the character meant: \/ stays two characters in out and adds a single /
        // to chars.
        bool escape (std::string& out, std::u16string* chars)
        {
            if (at + 1 >= in.size())
                return false;

            const char kind = in[at + 1];
            static constexpr std::string_view simple = "\"\\/bfnrt";
            // Runs parallel to simple: the same index gives the escape letter and its character.
            static constexpr std::u16string_view meaning = u"\"\\/\b\f\n\r\t";

            if (const auto index = simple.find (kind); index != std::string_view::npos)
            {
                out.append (in.substr (at, 2));

                if (chars != nullptr)
                    *chars += meaning[index];

                at += 2;
                return true;
            }

            if (kind != 'u' || at + 6 > in.size())
                return false;

            int unit = 0;

            for (size_t i = at + 2; i < at + 6; ++i)
            {
                const int digit = hexDigit (in[i]);

                if (digit < 0)
                    return false;

                unit = unit * 16 + digit;
            }

            out.append (in.substr (at, 6));

            // One unit for each escape: a surrogate pair written as two escapes comes together
            // over two calls, and a lone surrogate is kept as it is.
            if (chars != nullptr)
                *chars += (char16_t) unit;

            at += 6;
            return true;
        }

        bool string (std::string& out, std::u16string* chars)
        {
            if (! take ('"', &out))
                return false;

            while (! atEnd())
            {
                // Unsigned, because with a signed char the bytes from 0x80 up would be negative
                // and be refused as control characters just below.
                const auto c = (unsigned char) peek();

                if (c == '"')
                {
                    out += '"';
                    ++at;
                    return true;
                }

                // JSON allows control characters in a string only as escapes, so a raw line break
                // ends the read.
                if (c < 0x20)
                    return false;

                if (c == '\\')
                {
                    if (! escape (out, chars))
                        return false;
                }
                else if (c >= 0x80)
                {
                    if (! multiByte (out, chars))
                        return false;
                }
                else
                {
                    out += (char) c;

                    if (chars != nullptr)
                        *chars += (char16_t) c;

                    ++at;
                }
            }

            // The text ended before the closing quote.
            return false;
        }

        // Passes over a run of digits; false when there is none, which is how "1." and "1e" are
        // refused.
        bool digits()
        {
            const auto start = at;

            while (! atEnd() && isDigit (peek()))
                ++at;

            return at > start;
        }

        bool number (std::string& out)
        {
            const auto start = at;

            if (peek() == '-')
                ++at;

            if (atEnd())
                return false;

            // Nothing more is taken after a leading zero: "01" is read as 0, and the caller then
            // fails on the 1 because it expects a comma, a closing bracket or the end.
            if (peek() == '0')
                ++at;
            else if (! digits())
                return false;

            if (! atEnd() && peek() == '.')
            {
                ++at;

                if (! digits())
                    return false;
            }

            if (! atEnd() && (peek() == 'e' || peek() == 'E'))
            {
                ++at;

                if (! atEnd() && (peek() == '+' || peek() == '-'))
                    ++at;

                if (! digits())
                    return false;
            }

            // Copied as text and not converted, so 1.10 or a very long number loses nothing.
            out.append (in.substr (start, at - start));
            return true;
        }

        bool literal (std::string& out)
        {
            for (std::string_view word : { "true", "false", "null" })
            {
                // Near the end substr gives a shorter piece, which simply does not match.
                if (in.substr (at, word.size()) == word)
                {
                    out.append (word);
                    at += word.size();
                    return true;
                }
            }

            return false;
        }

        // Names inside nested values are only copied, never decoded or compared, so repeated names
        // at those levels stay in the text.
        bool memberName (std::string& out)
        {
            return string (out, nullptr) && take (':', &out);
        }

        bool scalar (RawJson::Value& value, bool outermost)
        {
            const char c = peek();

            if (c == '"')
            {
                // Kind and characters describe the outermost value alone. A string inside an array
                // adds just its text, and the kind remains array.
                value.kind = outermost ? RawJson::Kind::string : value.kind;
                return string (value.text, outermost ? &value.string : nullptr);
            }

            if (c == '-' || isDigit (c))
            {
                value.kind = outermost ? RawJson::Kind::number : value.kind;
                return number (value.text);
            }

            return literal (value.text);
        }

        // One whole value, however deep: the brackets still open are a stack.
        bool value (RawJson::Value& result)
        {
            // The closing brackets still owed, the innermost last: after {"a":[ it holds }].
            // Keeping them here instead of recursing means that deep nesting does not use up the
            // call stack.
            std::string closers;
            result = {};

            for (;;)
            {
                skipSpace();

                if (atEnd())
                    return false;

                const char c = peek();
                const bool outermost = closers.empty();

                if (c == '{' || c == '[')
                {
                    if (outermost)
                        result.kind = c == '{' ? RawJson::Kind::object : RawJson::Kind::array;

                    const char closer = c == '{' ? '}' : ']';
                    result.text += c;
                    ++at;

                    // An empty object or array is complete at once and goes on to the loop below
                    // like a scalar. Otherwise its bracket is pushed and the next round reads the
                    // first value inside, for an object after its name.
                    if (! take (closer, &result.text))
                    {
                        closers += closer;

                        if (closer == '}' && ! memberName (result.text))
                            return false;

                        continue;
                    }
                }
                else if (! scalar (result, outermost))
                {
                    return false;
                }

                // After a value: close what ends here, then a comma leads to the next value.
                for (;;)
                {
                    // For [1,[2]] the comma after 1 leads to the inner array; after 2 the first ]
                    // pops one bracket, the second empties the stack, and the value is done.
                    if (closers.empty())
                        return true;

                    if (take (',', &result.text))
                    {
                        // A name must follow a comma in an object, so {"a":1,} fails here; [1,]
                        // fails in the next round, where ] starts no value.
                        if (closers.back() == '}' && ! memberName (result.text))
                            return false;

                        break;
                    }

                    // Only the innermost bracket may close, so [1} is refused.
                    if (! take (closers.back(), &result.text))
                        return false;

                    closers.pop_back();
                }
            }
        }

        bool endsHere()
        {
            skipSpace();
            return atEnd();
        }
    };
}

std::optional<std::vector<RawJson::Member>> RawJson::readObject (std::string_view text)
{
    Reader reader { text };
    std::vector<Member> members;

    if (! reader.take ('{', nullptr))
        return std::nullopt;

    if (! reader.take ('}', nullptr))
    {
        // From a name's characters to its index in members.
        std::unordered_map<std::u16string, size_t> places;

        do
        {
            Member member;

            if (! reader.string (member.nameText, &member.name) || ! reader.take (':', nullptr)
                || ! reader.value (member.value))
                return std::nullopt;

            if (const auto found = places.find (member.name); found != places.end())
            {
                members[found->second].value = std::move (member.value);
            }
            else
            {
                // The name has to be copied into places before the move empties member.
                places.emplace (member.name, members.size());
                members.push_back (std::move (member));
            }
        }
        while (reader.take (',', nullptr));

        if (! reader.take ('}', nullptr))
            return std::nullopt;
    }

    // Anything but whitespace after the closing brace makes the whole text invalid.
    if (! reader.endsHere())
        return std::nullopt;

    return members;
}

std::optional<std::vector<RawJson::Value>> RawJson::readArray (std::string_view text)
{
    Reader reader { text };
    std::vector<Value> elements;

    if (! reader.take ('[', nullptr))
        return std::nullopt;

    if (! reader.take (']', nullptr))
    {
        do
        {
            // The element is added first and filled in place; if it fails, the whole list is
            // dropped with it.
            if (! reader.value (elements.emplace_back()))
                return std::nullopt;
        }
        while (reader.take (',', nullptr));

        if (! reader.take (']', nullptr))
            return std::nullopt;
    }

    if (! reader.endsHere())
        return std::nullopt;

    return elements;
}

std::string RawJson::quote (const std::u16string& characters)
{
    std::string out = "\"";

    for (const auto unit : characters)
    {
        if (unit == '"' || unit == '\\')
        {
            out += '\\';
            out += (char) unit;
        }
        else if (unit >= 0x20 && unit < 0x7f)
        {
            out += (char) unit;
        }
        else
        {
            appendEscaped (out, unit);
        }
    }

    return out + "\"";
}

// True for empty text too; only the four whitespace characters of JSON count.
bool RawJson::isBlank (std::string_view text)
{
    for (const char c : text)
        if (! isSpace (c))
            return false;

    return true;
}
} // namespace torvel
