/*
 * Decides which names from an archive or folder walk may become paths on disk. Stored names first
 * have their backslashes turned into slashes and their bytes checked as UTF-8; relative paths are
 * then split into checked segments, which are finally joined below a root folder. Each refusal is
 * returned as false, an empty string or nullopt, so callers must test the result before using it.
 */
#include "BundlePath.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vek::app
{

namespace
{
    /** The length of the well-formed UTF-8 sequence at bytes, or 0: no
        overlong form (C0 AE for "."), no surrogate, nothing above U+10FFFF. */
    size_t sequenceLength (const unsigned char* bytes, size_t available)
    {
        const auto lead = bytes[0];

        if (lead < 0x80)
            return 1;

        // The range of the second byte depends on the lead; later bytes are 80..BF.
        struct Form { unsigned char firstLead, lastLead, low, high; size_t length; };
        // The narrowed second-byte ranges do the refusing: E0 from A0 and F0 from 90 shut out
        // overlong forms, ED up to 9F shuts out surrogates, and F4 up to 8F stops at U+10FFFF.
        static constexpr Form forms[] = {
            { 0xc2, 0xdf, 0x80, 0xbf, 2 },
            { 0xe0, 0xe0, 0xa0, 0xbf, 3 }, { 0xe1, 0xec, 0x80, 0xbf, 3 },
            { 0xed, 0xed, 0x80, 0x9f, 3 }, { 0xee, 0xef, 0x80, 0xbf, 3 },
            { 0xf0, 0xf0, 0x90, 0xbf, 4 }, { 0xf1, 0xf3, 0x80, 0xbf, 4 }, { 0xf4, 0xf4, 0x80, 0x8f, 4 },
        };

        for (const auto& form : forms)
        {
            if (lead < form.firstLead || lead > form.lastLead)
                continue;

            // The length is tested first, so a sequence cut off at the end is refused before its
            // missing bytes are read.
            if (available < form.length || bytes[1] < form.low || bytes[1] > form.high)
                return 0;

            for (size_t i = 2; i < form.length; ++i)
                if (bytes[i] < 0x80 || bytes[i] > 0xbf)
                    return 0;

            return form.length;
        }

        // Leads 80..C1 and F5..FF match no row, so C0 AE ends here.
        return 0;
    }

    std::string storedBytesWithSlashes (const juce::String& storedName)
    {
        std::string bytes (storedName.toRawUTF8());
        std::replace (bytes.begin(), bytes.end(), '\\', '/');
        return bytes;
    }
}

bool isPlainText (const char* bytes, size_t size)
{
    for (size_t at = 0; at < size;)
    {
        const auto length = sequenceLength (reinterpret_cast<const unsigned char*> (bytes) + at, size - at);

        // The character is decoded only once its sequence is known to be well-formed.
        if (length == 0 || isControlCharacter (juce::CharPointer_UTF8 (bytes + at).getAndAdvance()))
            return false;

        at += length;
    }

    return true;
}

bool isControlCharacter (juce::juce_wchar c)
{
    // C0, DEL and C1 (a terminal reads U+009B as CSI), and the line and
    // paragraph separators.
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

juce::String archiveEntryName (const juce::String& storedName)
{
    const auto bytes = storedBytesWithSlashes (storedName);

    if (! isPlainText (bytes.data(), bytes.size()))
        return {};

    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

bool storedNameIsBelow (const juce::String& storedName, const juce::String& prefix)
{
    const auto bytes = storedBytesWithSlashes (storedName);
    const std::string head (prefix.toRawUTF8());

    // The byte after the prefix must be a slash: "a/b" holds "a/b/c" but not "a/bc".
    return bytes.compare (0, head.size(), head) == 0
        && (bytes.size() == head.size() || bytes[head.size()] == '/');
}

std::optional<juce::StringArray> segmentsBelowBundle (const juce::String& relativePath, bool isFolderEntry)
{
    auto path = relativePath;

    if (path.isEmpty())
        return juce::StringArray();

    const auto size = std::strlen (path.toRawUTF8());

    if (size > longestPathBelowBundle || ! isPlainText (path.toRawUTF8(), size)
        || path.startsWithChar ('/') || path.startsWithChar ('~')
        || path.contains ("..") || path.containsChar (':') || path.containsChar ('\\'))
        return std::nullopt;

    // Only one slash is dropped, so "a//" still leaves an empty segment and is refused, as is "a/"
    // for a file.
    if (isFolderEntry && path.endsWithChar ('/'))
        path = path.dropLastCharacters (1);

    juce::StringArray segments;
    segments.addTokens (path, "/", {});

    for (const auto& segment : segments)
        if (segment.isEmpty() || segment == "." || segment.getNumBytesAsUTF8() > longestSegment)
            return std::nullopt;

    return segments;
}

bool isSafeBundleName (const juce::String& name)
{
    const auto segments = segmentsBelowBundle (name, false);
    // An empty name yields zero segments, so the count of exactly one refuses it too.
    return segments.has_value() && segments->size() == 1 && name.getNumBytesAsUTF8() <= longestBundleName;
}

std::optional<juce::File> fileBelow (const juce::File& root, const juce::StringArray& segments)
{
    if (segments.isEmpty())
        return root;

    // The File constructor takes an absolute path literally; getChildFile would
    // treat a segment that starts with "~" as a home folder.
    const auto below = root.getFullPathName() + juce::File::getSeparatorString();
    const juce::File target (below + segments.joinIntoString (juce::File::getSeparatorString()));

    // The prefix ends in a separator, so a sibling such as "/x/rootother" does not pass as lying
    // inside "/x/root".
    if (! target.getFullPathName().startsWith (below))
        return std::nullopt;

    return target;
}

} // namespace vek::app
