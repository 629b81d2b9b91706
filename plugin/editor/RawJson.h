#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvel
{
/** Strict JSON (RFC 8259) for texts the user preset store passes on without
    looking inside: every value is kept as the text it was written as, so a
    number past 64 bits or with 17 significant digits, and anything else a
    framework value cannot hold, comes back exactly as it came.

    The kept texts are compact: the whitespace between tokens is dropped and
    each character beyond ASCII inside a string is written as \uXXXX (UTF-16
    units, as a browser's JSON writer escapes them); every other character of
    every token stays as it was. Texts are UTF-8. Objects and arrays may nest
    as deep as the text allows: nothing here recurses. */
class RawJson
{
public:
    enum class Kind
    {
        object,
        array,
        string,
        number,
        literal   ///< true, false or null
    };

    struct Value
    {
        Kind kind = Kind::literal;
        std::string text;        ///< the value's compact JSON text
        std::u16string string;   ///< a string's characters, as a browser's JSON reader gives them (strings only)
    };

    struct Member
    {
        std::u16string name;     ///< the name's characters
        std::string nameText;    ///< the name's compact JSON text
        Value value;
    };

    /** The members of a text that holds exactly one JSON object (whitespace
        aside), in order; a name given twice keeps its first place and its
        last value, as a browser reads it. Nothing when the text is anything
        else. */
    static std::optional<std::vector<Member>> readObject (std::string_view text);

    /** The elements of a text that holds exactly one JSON array; nothing when
        it is anything else. */
    static std::optional<std::vector<Value>> readArray (std::string_view text);

    /** Characters as a JSON string text of printable ASCII. */
    static std::string quote (const std::u16string& characters);

    /** Whether a text holds nothing but JSON whitespace. */
    static bool isBlank (std::string_view text);
};
} // namespace torvel
