#include "BridgeFixture.h"
#include "UserPresetStore.h"
#include "WithoutFileAccessOverride.h"

#include <sys/stat.h>

using namespace torvel;
using torvel::testing::BridgeFixture;
using torvel::testing::TemporaryFolder;

namespace
{
struct StoreFixture
{
    TemporaryFolder temporary;
    juce::File file = temporary.folder.getChildFile ("Quillon/TORVEL/User Presets.json");
    UserPresetStore store { file };

    /** The text stored, or why nothing was: "<unreadable>", "<tooLarge>",
        "<writeFailed>", "<void>" (a patch the store cannot use). */
    juce::String patch (const juce::String& text)
    {
        using Refusal = UserPresetStore::Refusal;
        const auto result = store.applyPatch (text);
        EXPECT_EQ (result.stored.has_value(), result.refusal == Refusal::none);

        switch (result.refusal)
        {
            case Refusal::none:           return *result.stored;
            case Refusal::badPatch:       return "<void>";
            case Refusal::unreadableFile: return "<unreadable>";
            case Refusal::tooLarge:       return "<tooLarge>";
            case Refusal::failedWrite:    return "<writeFailed>";
        }

        return {};
    }

    juce::MemoryBlock bytes() const
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    void put (const juce::String& text) const
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, "\n");
    }
};

/** Python's json module in strict mode: no control characters in strings,
    no NaN or Infinity, no byte-order mark; and the text on one line. */
bool pythonReadsAsOneLineOfJson (const juce::File& file)
{
    juce::ChildProcess python;
    const juce::StringArray command { TORVEL_PYTHON, "-c",
        "import json, sys\n"
        "text = open (sys.argv[1], 'rb').read().decode ('utf-8')\n"
        "def refuse (name): raise ValueError (name)\n"
        "value = json.loads (text, parse_constant=refuse)\n"
        "assert isinstance (value, dict) and '\\n' not in text and '\\r' not in text\n",
        file.getFullPathName() };

    return python.start (command) && python.waitForProcessToFinish (20000) && python.getExitCode() == 0;
}

const juce::String record = "{\"v\":{\"input\":1.5}}";
}

TEST (UserPresetStore, LivesInTheMakersFolderUnderTheUsersApplicationData)
{
    EXPECT_EQ (UserPresetStore::getUserPresetsFile(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Quillon/TORVEL/User Presets.json"));
}

TEST (UserPresetStore, StartupTextIsTheFileAsItIsOrAnEmptyObject)
{
    StoreFixture f;
    EXPECT_EQ (f.store.startupText(), "{}");

    f.put ("[1,2] not even json");
    EXPECT_EQ (f.store.startupText(), "[1,2] not even json");

    f.put (juce::String::repeatedString ("x", (int) UserPresetStore::maximumFileBytes));
    EXPECT_EQ (f.store.startupText().length(), (int) UserPresetStore::maximumFileBytes);
    f.put (juce::String::repeatedString ("x", (int) UserPresetStore::maximumFileBytes + 1));
    EXPECT_EQ (f.store.startupText(), "{}");

    f.file.deleteFile();
    f.file.createDirectory();
    EXPECT_EQ (f.store.startupText(), "{}");
}

TEST (UserPresetStore, FirstPatchCreatesTheFoldersAndWritesOneLineOfJson)
{
    StoreFixture f;
    const juce::String awkward = juce::String (juce::CharPointer_UTF8 ("Bell \x07 \"</script>\" \xe2\x80\xa8 caf\xc3\xa9 \xf0\x9f\x98\x80\\"));
    const auto patch = juce::JSON::toString (juce::JSON::parse ("{\"put\":{\"Plain\":" + record + "}}"));

    juce::var put (new juce::DynamicObject());
    put.getDynamicObject()->setProperty (awkward, juce::JSON::parse ("{\"note\":\"tab\\there\",\"x\":[1,2.5]}"));
    juce::var awkwardPatch (new juce::DynamicObject());
    awkwardPatch.getDynamicObject()->setProperty ("put", put);

    EXPECT_EQ (f.patch (patch), "{\"Plain\":{\"v\":{\"input\":1.5}}}");
    EXPECT_NE (f.patch (web::toJson (awkwardPatch)), "<void>");

    EXPECT_TRUE (pythonReadsAsOneLineOfJson (f.file));
    const auto bytes = f.bytes();
    EXPECT_NE ((unsigned char) bytes[0], 0xef);  // no byte-order mark
    EXPECT_EQ (f.file.loadFileAsString(), "{\"Plain\":{\"v\":{\"input\":1.5}},"
                                          "\"Bell \\u0007 \\\"</script>\\\" \\u2028 caf\\u00e9 \\ud83d\\ude00\\\\\":"
                                          "{\"note\":\"tab\\u0009here\",\"x\":[1,2.5]}}");

    // The page sends names as they are (no escapes); read back from the file, a
    // name is that same name again: it is replaced where it stands and deleted.
    const juce::String smile (juce::CharPointer_UTF8 ("Smile \xf0\x9f\x98\x80"));
    f.patch ("{\"put\":{\"" + smile + "\":{\"n\":1}}}");
    const auto replaced = f.patch ("{\"put\":{\"" + smile + "\":{\"n\":2}}}");
    EXPECT_TRUE (replaced.endsWith (",\"Smile \\ud83d\\ude00\":{\"n\":2}}")) << replaced;
    EXPECT_EQ (replaced.indexOf ("Smile"), replaced.lastIndexOf ("Smile"));
    EXPECT_FALSE (f.patch ("{\"del\":[\"" + smile + "\"]}").contains ("Smile"));

    // Written beside the file and renamed: nothing else is left in the folder.
    EXPECT_EQ (f.file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (UserPresetStore, PatchDeletesBeforePuttingAndKeepsOnlyNamedRecords)
{
    StoreFixture f;
    f.put ("{\"A\":{\"n\":1},\"Odd\":5,\"B\":{\"n\":2},\"C\":{\"n\":3},\"List\":[1]}");

    const auto name60 = juce::String::repeatedString ("s", 60);
    const auto name61 = juce::String::repeatedString ("s", 61);

    EXPECT_EQ (f.patch ("{\"del\":[\"A\",\"\",\"Nobody\",7],\"put\":{\"A\":{\"n\":9},\"B\":{\"n\":8},\"Number\":4,\""
                        + name61 + "\":{},\"" + name60 + "\":{}}}"),
               "{\"B\":{\"n\":8},\"C\":{\"n\":3},\"A\":{\"n\":9},\"" + name60 + "\":{}}");
    EXPECT_EQ (f.file.loadFileAsString(), "{\"B\":{\"n\":8},\"C\":{\"n\":3},\"A\":{\"n\":9},\"" + name60 + "\":{}}");

    // A patch that changes nothing still rewrites the file.
    f.file.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));
    EXPECT_EQ (f.patch ("{\"del\":[\"Nobody\"]}"), "{\"B\":{\"n\":8},\"C\":{\"n\":3},\"A\":{\"n\":9},\"" + name60 + "\":{}}");
    EXPECT_GT (f.file.getLastModificationTime().getYear(), 2001);
}

TEST (UserPresetStore, WhatCannotBeReadAsPresetsIsNeverOverwritten)
{
    const juce::String good = "{\"put\":{\"New\":{}}}";

    for (const auto* content : { "[{\"a\":{}}]", "not json", "{\"a\":{}} trailing", "{\"a\":{", "{\"a\":{}}{}", "\"text\"", "null" })
    {
        StoreFixture f;
        f.put (content);
        const auto before = f.bytes();

        EXPECT_EQ (f.patch (good), "<unreadable>") << content;
        EXPECT_EQ (f.bytes(), before) << content;
    }

    {
        StoreFixture f;
        f.put ("{\"big\":\"" + juce::String::repeatedString ("x", (int) UserPresetStore::maximumFileBytes) + "\"}");
        const auto before = f.bytes();
        EXPECT_EQ (f.patch (good), "<tooLarge>");
        EXPECT_EQ (f.bytes(), before);
    }

    {
        StoreFixture f;
        f.put ("{\"Mine\":{}}");
        ASSERT_EQ (chmod (f.file.getFullPathName().toRawUTF8(), 0), 0);
        {
            torvel::testing::WithoutFileAccessOverride asAPlainUser; // the superuser would read it anyway
            ASSERT_FALSE (juce::FileInputStream (f.file).openedOk());
            EXPECT_EQ (f.patch (good), "<unreadable>");
        }
        chmod (f.file.getFullPathName().toRawUTF8(), 0644);
        EXPECT_EQ (f.file.loadFileAsString(), "{\"Mine\":{}}");
    }

    {
        StoreFixture f;
        f.file.createDirectory();
        EXPECT_EQ (f.patch (good), "<unreadable>");
        EXPECT_TRUE (f.file.isDirectory());
    }

    {
        StoreFixture f;   // a link to the presets elsewhere stays a link
        const auto elsewhere = f.temporary.folder.getChildFile ("synced/presets.json");
        elsewhere.getParentDirectory().createDirectory();
        elsewhere.replaceWithText ("{\"Synced\":{}}");
        f.file.getParentDirectory().createDirectory();
        ASSERT_TRUE (elsewhere.createSymbolicLink (f.file, false));
        EXPECT_EQ (f.patch (good), "{\"Synced\":{},\"New\":{}}");
        EXPECT_TRUE (f.file.isSymbolicLink());
        EXPECT_EQ (elsewhere.loadFileAsString(), "{\"Synced\":{},\"New\":{}}");
    }

    {
        StoreFixture f;   // an empty file holds nothing to lose
        f.put ("");
        EXPECT_EQ (f.patch (good), "{\"New\":{}}");
    }
}

TEST (UserPresetStore, PatchesAndStoresOverTheSizeLimitsAreRefused)
{
    StoreFixture f;
    f.put ("{\"Kept\":{}}");
    const auto before = f.bytes();

    for (const auto& patch : { juce::String ("[]"), juce::String ("{\"put\""), juce::String ("\"{}\""),
                               "{\"put\":{\"x\":{\"pad\":\"" + juce::String::repeatedString ("p", UserPresetStore::maximumPatchLength) + "\"}}}",
                               juce::String::repeatedString ("[", 100000) })
    {
        EXPECT_EQ (f.patch (patch), "<void>");
        EXPECT_EQ (f.bytes(), before);
    }

    // A patch may be exactly as long as the limit, not one character more.
    const juce::String emptyPatch = "{\"del\":[]}";
    const auto paddedPatch = [&] (int length) { return emptyPatch + juce::String::repeatedString (" ", length - emptyPatch.length()); };
    EXPECT_EQ (f.patch (paddedPatch (UserPresetStore::maximumPatchLength + 1)), "<void>");
    EXPECT_EQ (f.patch (paddedPatch (UserPresetStore::maximumPatchLength)), "{\"Kept\":{}}");

    // The store text may be exactly as long as the limit, not one character more.
    const juce::String head = "{\"Kept\":{},\"x\":{\"pad\":\"", tail = "\"}}";
    const int padding = UserPresetStore::maximumStoreLength - head.length() - tail.length();
    const auto patchFor = [] (int n) { return "{\"put\":{\"x\":{\"pad\":\"" + juce::String::repeatedString ("p", n) + "\"}}}"; };

    EXPECT_EQ (f.patch (patchFor (padding + 1)), "<tooLarge>");
    EXPECT_EQ (f.bytes(), before);
    EXPECT_EQ (f.patch (patchFor (padding)).length(), UserPresetStore::maximumStoreLength);
    EXPECT_EQ (f.file.getSize(), (juce::int64) UserPresetStore::maximumStoreLength);
}

TEST (UserPresetStore, AFailedWriteLeavesTheFileAsItWas)
{
    const juce::String good = "{\"put\":{\"New\":{}}}";

    {
        StoreFixture f;   // a file where the folder should be
        f.file.getParentDirectory().getParentDirectory().createDirectory();
        f.file.getParentDirectory().replaceWithText ("in the way");
        EXPECT_EQ (f.patch (good), "<writeFailed>");
        EXPECT_EQ (f.file.getParentDirectory().loadFileAsString(), "in the way");
    }

    {
        StoreFixture f;   // a folder nothing can be written into
        f.put ("{\"Mine\":{}}");
        const auto before = f.bytes();
        const auto folder = f.file.getParentDirectory().getFullPathName();
        ASSERT_EQ (chmod (folder.toRawUTF8(), 0555), 0);
        {
            torvel::testing::WithoutFileAccessOverride asAPlainUser;
            EXPECT_EQ (f.patch (good), "<writeFailed>");
        }
        chmod (folder.toRawUTF8(), 0755);
        EXPECT_EQ (f.bytes(), before);
        EXPECT_EQ (f.file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    }
}

TEST (UserPresetStore, PageReachesTheStoreThroughItsNativeFunction)
{
    BridgeFixture f;
    EXPECT_EQ (f.call ("torvelPresets", "[\"{\\\"put\\\":{\\\"Mine\\\":{}}}\"]"), "\"{\\\"Mine\\\":{}}\"");
    EXPECT_EQ (f.presetsFile.loadFileAsString(), "{\"Mine\":{}}");
    EXPECT_EQ (f.call ("torvelPresets", "[\"[]\"]"), "null");

    // A file it cannot read is named as such, and kept.
    f.presetsFile.replaceWithText ("[\"not presets\"]");
    EXPECT_EQ (f.call ("torvelPresets", "[\"{\\\"put\\\":{\\\"Mine\\\":{}}}\"]"), "{\"error\":\"unreadable\"}");
    EXPECT_EQ (f.presetsFile.loadFileAsString(), "[\"not presets\"]");

    // So are a file over the size limit and a write that failed.
    f.presetsFile.replaceWithText ("{\"big\":\"" + juce::String::repeatedString ("x", (int) UserPresetStore::maximumFileBytes) + "\"}");
    EXPECT_EQ (f.call ("torvelPresets", "[\"{\\\"put\\\":{\\\"Mine\\\":{}}}\"]"), "{\"error\":\"tooLarge\"}");

    f.presetsFile.getParentDirectory().deleteRecursively();
    f.presetsFile.getParentDirectory().replaceWithText ("in the way");
    EXPECT_EQ (f.call ("torvelPresets", "[\"{\\\"put\\\":{\\\"Mine\\\":{}}}\"]"), "{\"error\":\"writeFailed\"}");
}

TEST (UserPresetStore, WhatTheFileCouldNotTakeIsHeldAndStoredByTheFirstPatchItTakes)
{
    StoreFixture f;
    f.put ("{\"Kept\":{\"n\":0},\"Gone\":{},\"Half wri");
    const auto broken = f.bytes();

    // Saved and deleted while the file is broken: nothing written, all held.
    EXPECT_EQ (f.patch ("{\"put\":{\"A\":{\"n\":1},\"B\":{}}}"), "<unreadable>");
    EXPECT_EQ (f.patch ("{\"del\":[\"B\",\"Gone\"],\"put\":{\"A\":{\"n\":2}}}"), "<unreadable>");
    EXPECT_EQ (f.patch ("not a patch"), "<void>");   // holds nothing more, loses nothing
    EXPECT_EQ (f.bytes(), broken);
    ASSERT_TRUE (f.store.getHeld().has_value());
    EXPECT_EQ (web::toJson (f.store.getHeld()->patch.toVar()), "{\"put\":{\"A\":{\"n\":2}},\"del\":[\"B\",\"Gone\"]}");

    // Held on through other refusals, each named as the latest cause.
    const auto folder = f.file.getParentDirectory().getFullPathName();
    f.put ("{\"Kept\":{\"n\":0},\"Gone\":{}}");
    ASSERT_EQ (chmod (folder.toRawUTF8(), 0555), 0);
    {
        torvel::testing::WithoutFileAccessOverride asAPlainUser;
        EXPECT_EQ (f.patch ("{\"put\":{\"C\":{}}}"), "<writeFailed>");
    }
    chmod (folder.toRawUTF8(), 0755);
    EXPECT_EQ (f.store.getHeld()->refusal, UserPresetStore::Refusal::failedWrite);

    // The file mended: the next patch stores everything, once, and nothing is held.
    EXPECT_EQ (f.patch ("{\"put\":{\"D\":{}}}"), "{\"Kept\":{\"n\":0},\"A\":{\"n\":2},\"C\":{},\"D\":{}}");
    EXPECT_FALSE (f.store.getHeld().has_value());
    EXPECT_EQ (f.patch ("{\"del\":[\"D\"]}"), "{\"Kept\":{\"n\":0},\"A\":{\"n\":2},\"C\":{}}");
}

TEST (UserPresetStore, AnEscapedNulInTheFileReadsAsTheReplacementCharacter)
{
    StoreFixture f;
    f.put ("{\"nul\\u0000name\":{\"note\":\"a\\u0000b\"},\"slash\\\\u0000\":{}}");

    // The file reads, and is written back with U+FFFD; an escaped backslash
    // followed by the letters u0000 is no U+0000 and stays as it was.
    EXPECT_EQ (f.patch ("{\"put\":{\"Later\":{}}}"),
               "{\"nul\\ufffdname\":{\"note\":\"a\\ufffdb\"},\"slash\\\\u0000\":{},\"Later\":{}}");

    const juce::String replaced (juce::CharPointer_UTF8 ("nul\xef\xbf\xbdname"));
    EXPECT_EQ (f.patch ("{\"del\":[\"" + replaced + "\"]}"), "{\"slash\\\\u0000\":{},\"Later\":{}}");
}

TEST (UserPresetStore, APageLoadedAfreshIsHandedWhatIsHeld)
{
    BridgeFixture f;
    EXPECT_EQ (web::toJson (f.bridge->heldPresets()), "{}");

    f.presetsFile.getParentDirectory().createDirectory();
    f.presetsFile.replaceWithText ("junk");
    EXPECT_EQ (f.call ("torvelPresets", "[\"{\\\"put\\\":{\\\"Sess A\\\":{\\\"v\\\":{}}},\\\"del\\\":[\\\"Old\\\"]}\"]"),
               "{\"error\":\"unreadable\"}");
    EXPECT_EQ (f.bridge->userPresetsText(), "junk");
    EXPECT_EQ (web::toJson (f.bridge->heldPresets()), "{\"put\":{\"Sess A\":{\"v\":{}}},\"del\":[\"Old\"],\"error\":\"unreadable\"}");

    // The web process gone and the page loaded afresh: its first save stores both.
    f.bridge->pageEnded();
    f.presetsFile.replaceWithText ("{\"Old\":{},\"Mine\":{}}");
    EXPECT_EQ (f.call ("torvelPresets", "[\"{\\\"put\\\":{\\\"Sess B\\\":{}},\\\"del\\\":[]}\"]"),
               "\"{\\\"Mine\\\":{},\\\"Sess A\\\":{\\\"v\\\":{}},\\\"Sess B\\\":{}}\"");
    EXPECT_EQ (web::toJson (f.bridge->heldPresets()), "{}");
}
