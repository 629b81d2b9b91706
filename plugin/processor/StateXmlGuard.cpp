/*
 * Judges in one forward pass, without recursion or building a tree, whether a text is a single
 * closed element within a depth limit. A cursor over the text offers small steps that either move
 * past one construct or report failure, and the function at the end drives them with nothing but a
 * depth counter. Most steps trust the caller to have looked at the next characters first, so the
 * look must come before the step. The first failure ends the check, since the position is not
 * restored.
 */
#include "StateXmlGuard.h"

#include <algorithm>
#include <vector>

namespace torvel
{
namespace
{
    bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';
    }

    class Scanner
    {
    public:
        explicit Scanner (std::string_view t) : text (t) {}

        bool atEnd() const noexcept { return pos >= text.size(); }
        // substr throws if pos lies beyond the end, which would terminate the program here, so
        // each step must leave pos at or below text.size(). Near the end the piece is shorter than
        // s and compares unequal.
        bool startsWith (std::string_view s) const noexcept { return text.substr (pos).substr (0, s.size()) == s; }
        // At the end the '\0' equals none of the characters callers compare with, so they need no
        // end test of their own.
        char peek() const noexcept { return atEnd() ? '\0' : text[pos]; }

        void skipSpace() noexcept
        {
            while (! atEnd() && isSpace (text[pos]))
                ++pos;
        }

        bool skipPast (std::string_view terminator) noexcept
        {
            const auto end = text.find (terminator, pos);
            if (end == std::string_view::npos)
                return false;
            pos = end + terminator.size();
            return true;
        }

        // Element text up to the next '<'; false when the text ends first.
        bool skipText() noexcept
        {
            while (! atEnd() && text[pos] != '<')
                ++pos;
            return ! atEnd();
        }

        bool name() noexcept
        {
            const auto start = pos;
            while (! atEnd() && isNameChar (text[pos]))
                ++pos;
            return pos > start;
        }

        // Declarations and comments, allowed around the root element.
        bool skipOuterMarkup() noexcept
        {
            // Stops with true at anything else, even the end of the text, so the caller must check
            // what follows. A "<!DOCTYPE" stops it too, and startTag() then fails because '!' is
            // no name character.
            for (;;)
            {
                skipSpace();
                if (startsWith ("<?"))
                {
                    if (! skipPast ("?>"))
                        return false;
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->"))
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        enum class Tag { broken, open, empty };

        // From the '<' of a start tag to just past its '>' or "/>". A repeated
        // attribute is refused: the framework would keep both and save one.
        Tag startTag()
        {
            ++pos;
            if (! name())
                return Tag::broken;

            // Names need to be unique only within one tag; clearing keeps the vector's capacity
            // for the next.
            attributeNames.clear();

            for (;;)
            {
                skipSpace();
                if (startsWith ("/>"))
                {
                    pos += 2;
                    return Tag::empty;
                }
                if (peek() == '>')
                {
                    ++pos;
                    return Tag::open;
                }
                const auto nameStart = pos;
                if (! name())
                    return Tag::broken;

                const auto attribute = text.substr (nameStart, pos - nameStart);
                if (std::find (attributeNames.begin(), attributeNames.end(), attribute) != attributeNames.end())
                    return Tag::broken;
                attributeNames.push_back (attribute);

                skipSpace();
                if (peek() != '=')
                    return Tag::broken;
                ++pos;
                skipSpace();

                const char quote = peek();
                if (quote != '"' && quote != '\'')
                    return Tag::broken;
                ++pos;
                // The value runs to the next quote of the same kind, so a="x'>y" is one value.
                if (! skipPast (std::string_view (&quote, 1)))
                    return Tag::broken;
            }
        }

        bool endTag() noexcept
        {
            pos += 2;
            if (! name())
                return false;
            skipSpace();
            if (peek() != '>')
                return false;
            ++pos;
            return true;
        }

    private:
        std::string_view text;
        size_t pos = 0;
        std::vector<std::string_view> attributeNames;
    };
} // namespace

bool isShallowCompleteXml (std::string_view text, int maxDepth)
{
    Scanner in (text);

    if (! in.skipOuterMarkup() || in.peek() != '<')
        return false;

    // Counts elements still open: <a><b>x</b></a> takes it through 1, 2, 1, 0, and with maxDepth 1
    // is refused at <b>.
    for (int depth = 0;;)
    {
        // Here the scanner stands on the '<' of a start tag.
        const auto tag = in.startTag();
        if (tag == Scanner::Tag::broken)
            return false;
        if (tag == Scanner::Tag::open && ++depth > maxDepth)
            return false;

        while (depth > 0)
        {
            // Text that ends here leaves an element open, so a cut-off document fails.
            if (! in.skipText())
                return false;

            // Comments and CDATA must be tested before the general "<!" below, which would refuse
            // them.
            if (in.startsWith ("<!--"))
            {
                if (! in.skipPast ("-->"))
                    return false;
            }
            else if (in.startsWith ("<![CDATA["))
            {
                if (! in.skipPast ("]]>"))
                    return false;
            }
            else if (in.startsWith ("</"))
            {
                if (! in.endTag())
                    return false;
                --depth;
            }
            else if (in.startsWith ("<!") || in.startsWith ("<?"))
            {
                return false;
            }
            else
            {
                break; // a child's start tag
            }
        }

        if (depth == 0)
            break;
    }

    // A second root element or stray text stops the skipping early, so atEnd() is false.
    return in.skipOuterMarkup() && in.atEnd();
}
} // namespace torvel
