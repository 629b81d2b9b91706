#include "BundlePath.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vek::app
{

namespace
{
    bool isPlainText (const char* bytes, size_t size)
    {
        if (! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
            return false;

        for (juce::CharPointer_UTF8 c (bytes); c.getAddress() < bytes + size;)
            if (isControlCharacter (c.getAndAdvance()))
                return false;

        return true;
    }

    std::string storedBytesWithSlashes (const juce::String& storedName)
    {
        std::string bytes (storedName.toRawUTF8());
        std::replace (bytes.begin(), bytes.end(), '\\', '/');
        return bytes;
    }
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

    if (isFolderEntry && path.endsWithChar ('/'))
        path = path.dropLastCharacters (1);

    juce::StringArray segments;
    segments.addTokens (path, "/", {});

    for (const auto& segment : segments)
        if (segment.isEmpty() || segment == ".")
            return std::nullopt;

    return segments;
}

bool isSafeBundleName (const juce::String& name)
{
    const auto segments = segmentsBelowBundle (name, false);
    return segments.has_value() && segments->size() == 1;
}

std::optional<juce::File> fileBelow (const juce::File& root, const juce::StringArray& segments)
{
    if (segments.isEmpty())
        return root;

    // The File constructor takes an absolute path literally; getChildFile would
    // treat a segment that starts with "~" as a home folder.
    const auto below = root.getFullPathName() + juce::File::getSeparatorString();
    const juce::File target (below + segments.joinIntoString (juce::File::getSeparatorString()));

    if (! target.getFullPathName().startsWith (below))
        return std::nullopt;

    return target;
}

} // namespace vek::app
