/*
 * Holds the rules for names and paths taken from a payload against tables of good and bad
 * examples. segmentsBelowBundle judges a path inside a bundle, isSafeBundleName the bundle's own
 * name, archiveEntryName and storedNameIsBelow the names an archive stores, and fileBelow joins
 * segments to a root. The tests share no state and create no files, so they can run in any order.
 */
#include "BundlePath.h"

#include <gtest/gtest.h>

namespace vek::app
{
namespace
{

TEST (BundlePath, RefusesEveryPathThatCouldLeaveTheBundle)
{
    struct Case { const char* path; bool folder; bool accepted; };
    // The flag says whether the path names a folder: "Contents/Resources/" passes as one, while
    // "Contents/x/" fails as a file. Position counts too: "~" is refused at the start of the path
    // but accepted further down.
    const Case cases[] = {
        { "", false, true },
        { "Contents/x86_64-linux/Torvel.so", false, true },
        { "Contents/Resources/", true, true },
        { "Contents/~backup", false, true },
        { "Contents/.hidden", false, true },
        { "../escaped", false, false },
        { "Contents/../../escaped", false, false },
        { "Contents/a..b", false, false },
        { "..", true, false },
        { "~/escaped", false, false },
        { "~", false, false },
        { "/etc/passwd", false, false },
        { "./Contents", false, false },
        { "Contents/.", true, false },
        { "Contents//x", false, false },
        { "Contents/x/", false, false },
        { "C:/x", false, false },
        { "Contents\\..\\x", false, false },
        { "Contents/tab\tname", false, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (segmentsBelowBundle (c.path, c.folder).has_value(), c.accepted) << c.path;

    // For an even limit N this text has N characters. Dropping the last slash leaves N - 1, which
    // passes; adding "a" makes N + 1, which must fail. Every segment is one letter, so no other
    // rule can decide the result.
    const auto longest = juce::String::repeatedString ("a/", (int) longestPathBelowBundle / 2);
    EXPECT_TRUE (segmentsBelowBundle (longest.dropLastCharacters (1), false).has_value());
    EXPECT_FALSE (segmentsBelowBundle (longest + "a", false).has_value());
}

TEST (BundlePath, NamesNoFileSystemHoldsAreRefused)
{
    // Lengths count bytes: "\xc3\xa9" (é) is two.
    const auto segment = [] (size_t bytes, bool twoByteCharacters)
    {
        // The cast binds before the division, so an odd byte count in two-byte characters comes
        // out one byte short.
        return twoByteCharacters ? juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), (int) bytes / 2)
                                 : juce::String::repeatedString ("s", (int) bytes);
    };

    for (const auto twoByte : { false, true })
    {
        EXPECT_TRUE (segmentsBelowBundle ("Contents/" + segment (longestSegment - 1, twoByte), false).has_value()) << twoByte;
        // The "/x" behind it puts the overlong segment in the middle, so the limit is tried on
        // more than the last segment.
        EXPECT_FALSE (segmentsBelowBundle ("Contents/" + segment (longestSegment + 1, twoByte) + "/x", false).has_value()) << twoByte;
        EXPECT_FALSE (segmentsBelowBundle (segment (300, twoByte) + "/", true).has_value()) << twoByte;
    }

    EXPECT_TRUE (segmentsBelowBundle (segment (longestSegment, false), false).has_value());

    // Bundle names leave room for the longest name the install makes from them.
    EXPECT_TRUE (isSafeBundleName (segment (longestBundleName - 4, false) + ".app"));
    // ".app" adds four bytes: the line above lands exactly on longestBundleName, this one a byte
    // beyond it.
    EXPECT_FALSE (isSafeBundleName (segment (longestBundleName - 3, false) + ".app"));
}

TEST (BundlePath, EntryNamesThatAreNotPlainTextAreSetAside)
{
    // Invalid UTF-8 sends the framework's parent-folder walk into endless recursion.
    const auto invalid = juce::String::fromUTF8 ("Payload/VST3/X.vst3/a\xeboa");
    // 0xeb opens a three-byte character that "oa" cannot continue, so the name comes back empty.
    // storedNameIsBelow can still tell which bundle it belongs to, comparing whole segments: "X"
    // is no parent of "X.vst3".
    EXPECT_EQ (archiveEntryName (invalid), "");
    EXPECT_TRUE (storedNameIsBelow (invalid, "Payload/VST3/X.vst3"));
    EXPECT_FALSE (storedNameIsBelow (invalid, "Payload/VST3/X"));

    EXPECT_EQ (archiveEntryName ("Payload\\VST3\\X.vst3\\a"), "Payload/VST3/X.vst3/a");
    // The folder itself counts as below, and backslashes match slashes.
    EXPECT_TRUE (storedNameIsBelow ("Payload\\VST3\\X.vst3", "Payload/VST3/X.vst3"));
}

TEST (BundlePath, NamesWithControlCharactersOfAnyKindAreRefused)
{
    struct Case { const char* utf8; bool accepted; };
    // Some literals are split because a hex escape takes in every hex digit after it: the "b" of
    // "break" would otherwise become part of \xa0.
    const Case cases[] = {
        { "plain", true },
        { "caf\xc3\xa9", true },
        { "no\xc2\xa0" "break", true },           // U+00A0, the first character after C1
        { "narrow\xe2\x80\xaf" "space", true },   // U+202F
        { "tab\tname", false },
        { "esc\x1b[2J", false },
        { "del\x7f", false },
        { "csi\xc2\x9b" "2J", false },             // C1 CSI: a terminal reads it as ESC [
        { "next line\xc2\x85", false },
        { "last C1\xc2\x9f", false },
        { "line\xe2\x80\xa8" "separator", false },
        { "paragraph\xe2\x80\xa9" "separator", false },
    };

    for (const auto& c : cases)
    {
        // Decoded explicitly, because juce::String's plain char constructor expects ASCII.
        const auto name = juce::String::fromUTF8 (c.utf8);
        EXPECT_EQ (isSafeBundleName (name + ".vst3"), c.accepted) << c.utf8;
        EXPECT_EQ (segmentsBelowBundle ("Contents/" + name, false).has_value(), c.accepted) << c.utf8;
        EXPECT_EQ (archiveEntryName ("Payload/VST3/X.vst3/" + name).isNotEmpty(), c.accepted) << c.utf8;
    }
}

TEST (BundlePath, BundleNamesAreOnePlainSegment)
{
    for (const auto* name : { "Torvel.vst3", "TORVEL 2.app", "a.b.component" })
        EXPECT_TRUE (isSafeBundleName (name)) << name;

    // Stricter than for paths inside a bundle, where a segment such as "~backup" is accepted.
    for (const auto* name : { "", ".", "..", "~evil.vst3", "a/b.vst3", "..vst3", "x:y.vst3" })
        EXPECT_FALSE (isSafeBundleName (name)) << name;
}

TEST (BundlePath, TargetsStayBelowTheRootWhereTheFrameworkWouldLeaveIt)
{
    const juce::File root ("/tmp/quillon-root/Torvel.vst3");

    // The framework's own child lookup treats a leading "~" as a home folder...
    EXPECT_FALSE (root.getChildFile ("~/x").isAChildOf (root));

    // ...so targets are joined literally and checked.
    const auto target = fileBelow (root, juce::StringArray { "~", "x" });
    // Must stop the test on failure, as the next line dereferences the optional.
    ASSERT_TRUE (target.has_value());
    EXPECT_EQ (target->getFullPathName(), "/tmp/quillon-root/Torvel.vst3/~/x");
    EXPECT_EQ (fileBelow (root, {}), root);
}

} // namespace
} // namespace vek::app
