/*
 * Tests the editor from outside: the size it takes from the processor, the page it serves, and
 * where it lets links go. Size tests build a real processor and editor, and the serving tests call
 * static functions with bytes of their own or the embedded page. Navigation runs against a
 * launcher that only records addresses. The last test uses the system launcher, with a script in
 * place of the desktop's opener.
 */
#include "BinaryData.h"
#include "Editor.h"

#include <gtest/gtest.h>

using torvel::Editor;

namespace
{
// Copies by size, so zero bytes and invalid UTF-8 survive. A resource that was not served becomes
// an empty string, which fails against any non-empty expected text.
std::string bytesOf (const std::optional<torvel::web::Resource>& resource)
{
    return resource.has_value() ? std::string (reinterpret_cast<const char*> (resource->data.data()), resource->data.size())
                                : std::string();
}

// Keeps every address in order, duplicates included, so opening a link twice fails the comparison.
struct RecordingLauncher : torvel::web::LinkLauncher
{
    void open (const juce::String& url) override { opened.add (url); }
    juce::StringArray opened;
};
}

//==============================================================================
TEST (EditorSize, StoredWidthIsBoundedAndKeptAtTheFaceplateAspect)
{
    struct Case { int stored, width, height; };

    // Zero and negative widths take the default 1110; others are held to 793 to 2379. Height
    // follows 1586 x 992, rounded: 1200 * 992 / 1586 is 750.6, hence 751.
    for (const auto& c : { Case { 0, 1110, 694 }, Case { -7, 1110, 694 }, Case { 500, 793, 496 },
                           Case { 5000, 2379, 1488 }, Case { 1586, 1586, 992 }, Case { 1200, 1200, 751 } })
    {
        torvel::Processor processor;
        // The width must be set before the editor is built, because its constructor reads it; the
        // bounded width is expected back in the processor afterwards.
        processor.editorWidth = c.stored;
        Editor editor (processor);

        SCOPED_TRACE ("stored width " + std::to_string (c.stored));
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_EQ (processor.editorWidth.load(), c.width);
    }
}

//==============================================================================
TEST (EditorResources, OnlyTheDocumentPathsAreServed)
{
    const std::string document = "<html><head></head></html>";

    for (const auto* path : { "/", "/index.html", "/index.html?x", "/index.html?", "/?a=b" })
    {
        const auto served = Editor::serveDocument (path, document.data(), (int) document.size());
        ASSERT_TRUE (served.has_value()) << path;
        EXPECT_EQ (served->mimeType, "text/html");
    }

    // Paths match exactly, including case and the leading slash; only a query may follow.
    for (const auto* path : { "/INDEX.HTML", "/x", "", "index.html", "/index.html/", "/index.htm", "/Index.html", "//" })
        EXPECT_FALSE (Editor::serveDocument (path, document.data(), (int) document.size()).has_value()) << path;

    EXPECT_FALSE (Editor::serveDocument ("/", nullptr, 10).has_value());
    EXPECT_FALSE (Editor::serveDocument ("/", document.data(), 0).has_value());
}

TEST (EditorResources, PolicyGoesRightAfterTheFirstHeadAndEveryOtherByteStays)
{
    const std::string policy = Editor::contentSecurityPolicyElement;
    // Pins the element's length, so an edit that changes it must change this number too.
    EXPECT_EQ (policy.size(), 257u);

    // The upper-case tag is passed over and the policy follows the first lower-case one. The later
    // <head> gets no second copy, and the invalid UTF-8 shows that the page is handled as bytes.
    const std::string before = "<!doctype html>\n<html lang=\"en\"><HEAD><head>";
    const std::string after = "<title>\xff\xfe odd bytes \xc3\xa9</title></head><body><head></body></html>";
    const std::string stored = before + after;

    EXPECT_EQ (bytesOf (Editor::serveDocument ("/index.html", stored.data(), (int) stored.size())), before + policy + after);

    // With no place for the policy, the page is expected back unchanged.
    const std::string headless = "<html><body>no head element</body></html>";
    EXPECT_EQ (bytesOf (Editor::serveDocument ("/", headless.data(), (int) headless.size())), headless);
}

TEST (EditorResources, EmbeddedDocumentIsServedWithThePolicy)
{
    const std::string stored (TorvelUi::TORVELplugin_html, (size_t) TorvelUi::TORVELplugin_htmlSize);
    const auto at = stored.find ("<head>");
    ASSERT_NE (at, std::string::npos);

    const auto served = bytesOf (Editor::serveResource ("/index.html"));
    // The 6 is the length of "<head>". EXPECT_TRUE keeps a failure from printing the whole page
    // twice.
    EXPECT_TRUE (served == stored.substr (0, at + 6) + Editor::contentSecurityPolicyElement + stored.substr (at + 6));
    EXPECT_FALSE (Editor::serveResource ("/page.css").has_value());
}

//==============================================================================
TEST (EditorNavigation, StaysOnThePageAndOpensOnlyTheMakersLinksOutside)
{
    // allowed is the answer to loading inside the view; opened is whether the address goes to the
    // launcher. Rows with both false are simply dropped.
    struct Case { const char* url; bool allowed; bool opened; };

    const Case cases[] = {
        { "about:blank", true, false },
        { "juce://juce.backend/", true, false },
        { "juce://juce.backend/index.html?x", true, false },
        { "https://quillon.audio/", false, true },
        { "https://quillon.audio/manual/page?x=1", false, true },
        { "mailto:support@quillon.audio", false, true },
        { "mailto:support@quillon.audio?subject=Hello", false, true },
        { "https://quillon.audio", false, false },
        { "https://quillon.audio.evil.example/", false, false },
        { "https://quillon.audio@evil.example/", false, false },
        { "mailto:support@quillon.audio.evil.example", false, false },
        { "mailto:support@quillon.audiox", false, false },
        { "HTTPS://QUILLON.AUDIO/", false, false },
        { "JUCE://juce.backend/index.html", false, false },
        { "https://elsewhere.example/", false, false },
        { "file:///etc/passwd", false, false },
        { "", false, false },
    };

    for (const auto& c : cases)
    {
        RecordingLauncher launcher;
        Editor::Browser browser (torvel::web::BrowserOptions(), launcher);

        EXPECT_EQ (browser.pageAboutToLoad (c.url), c.allowed) << c.url;
        EXPECT_EQ (launcher.opened, c.opened ? juce::StringArray { c.url } : juce::StringArray()) << c.url;

        // A new window never opens, but a maker's link still opens outside.
        launcher.opened.clear();
        browser.newWindowAttemptingToLoad (c.url);
        const bool opensOutside = c.opened;
        EXPECT_EQ (launcher.opened, opensOutside ? juce::StringArray { c.url } : juce::StringArray()) << c.url;
    }
}

TEST (EditorNavigation, SystemLauncherHandsTheAddressOverAsOneArgumentWithoutAShell)
{
    // Used for its unique name only; a folder is created at that path.
    juce::TemporaryFile folder;
    const auto bin = folder.getFile();
    ASSERT_TRUE (bin.createDirectory());
    const auto record = bin.getChildFile ("arguments");
    const auto pwned = bin.getChildFile ("pwned");
    const auto opener = bin.getChildFile ("xdg-open");
    // The script records its argument count, then its first argument. No byte order mark may come
    // before #!, or the system would not recognise the script.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));

    const auto oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    // With only this folder on PATH, a lookup of xdg-open finds the script. The ASSERTs above come
    // first, so a failed one returns with PATH untouched.
    setenv ("PATH", bin.getFullPathName().toRawUTF8(), 1);

    // A shell would split or expand the space, semicolons, $( ) and quotes, changing the recorded
    // count or text.
    const juce::String url = "https://quillon.audio/a b;touch " + pwned.getFullPathName() + ";$(touch " + pwned.getFullPathName() + ")'\"";
    {
        torvel::web::SystemLinkLauncher launcher;
        launcher.open (url);

        // Waits at most 200 * 10 ms, two seconds, for the script to run.
        for (int i = 0; i < 200 && ! record.existsAsFile(); ++i)
            juce::Thread::sleep (10);
        // The shell creates the file before printf fills it, so its existence alone does not mean
        // the text is there.
        juce::Thread::sleep (50);
    }
    // PATH belongs to the whole process, so it is put back before the checks and for later tests.
    setenv ("PATH", oldPath.toRawUTF8(), 1);

    // A count of 1 and the unchanged address show that it arrived as one argument. EXPECT rather
    // than ASSERT lets the clean-up below run after a failure.
    EXPECT_EQ (record.loadFileAsString(), "1\n" + url + "\n");
    EXPECT_FALSE (pwned.exists());
    bin.deleteRecursively();
}
