#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vek::app
{

/** Turns a path below a bundle, as an archive entry or a folder walk names it
    ("Contents/x86_64-linux/Torvel.so", "/" separated), into its segments, or
    nothing when it could reach outside the bundle or name something other than
    what it says: a leading "/" or "~", an empty or "." segment, ".." anywhere
    (also inside a name such as "a..b"), ":" or a control character; or when
    no file system could hold it: a segment longer than longestSegment. A
    folder entry may end with "/".
    The empty path stands for the bundle itself.
*/
std::optional<juce::StringArray> segmentsBelowBundle (const juce::String& relativePath, bool isFolderEntry);

/** Longest path below a bundle that is accepted, in bytes. Real bundles stay
    far below it; it bounds the framework's recursive folder creation.
*/
inline constexpr size_t longestPathBelowBundle = 1024;

/** Longest name of one file or folder, in bytes: what Linux's file systems
    hold (NAME_MAX).
*/
inline constexpr size_t longestSegment = 255;

/** Longest bundle name, in bytes. The install makes longer names from it
    beside the bundle, the longest ".NAME.desktop.installing" for the desktop
    entry of an application NAME.app (16 bytes more), and those must fit in a
    segment too.
*/
inline constexpr size_t longestBundleName = longestSegment - 16;

/** Whether a character is one that no name may hold and no console line may
    print as it is: the C0 and C1 controls, DEL, U+2028 and U+2029.
*/
bool isControlCharacter (juce::juce_wchar c);

/** Whether the bytes are well-formed UTF-8 (no overlong form, surrogate or
    value above U+10FFFF) without a control character.
*/
bool isPlainText (const char* bytes, size_t size);

/** The stored name of an archive entry with every "\" turned into "/", or an
    empty text when the stored bytes are not valid UTF-8 or hold control
    characters: the framework's path functions are not safe on such text.
*/
juce::String archiveEntryName (const juce::String& storedName);

/** Whether the stored bytes of a name (with "\" read as "/") lie under prefix:
    equal to it or continuing with "/". Works on names archiveEntryName refuses.
*/
bool storedNameIsBelow (const juce::String& storedName, const juce::String& prefix);

/** Whether a bundle name is one plain, safe path segment of at most
    longestBundleName bytes.
*/
bool isSafeBundleName (const juce::String& name);

/** The file that segments name below root, built without the framework's
    home-folder expansion of a leading "~"; nothing unless it lies inside root
    (or is root itself, for no segments).
*/
std::optional<juce::File> fileBelow (const juce::File& root, const juce::StringArray& segments);

} // namespace vek::app
