#include "BridgeFixture.h"
#include "UserPresetStore.h"
#include "WithoutFileAccessOverride.h"

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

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
    // Deleting "B", which only this session had, took its save back: no delete of a "B" is held.
    EXPECT_EQ (f.store.getHeld()->patch.toJson(), "{\"put\":{\"A\":{\"n\":2}},\"del\":[\"Gone\"]}");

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

TEST (UserPresetStore, AnEscapedNulInANameReadsAsTheReplacementCharacter)
{
    StoreFixture f;
    f.put ("{\"nul\\u0000name\":{\"note\":\"a\\u0000b\"},\"slash\\\\u0000\":{}}");

    // The file reads and is written back as it was; the page knows the first
    // name with U+FFFD, and deletes it by that name.
    EXPECT_EQ (f.patch ("{\"put\":{\"Later\":{}}}"),
               "{\"nul\\u0000name\":{\"note\":\"a\\u0000b\"},\"slash\\\\u0000\":{},\"Later\":{}}");

    const juce::String replaced (juce::CharPointer_UTF8 ("nul\xef\xbf\xbdname"));
    EXPECT_EQ (f.patch ("{\"del\":[\"" + replaced + "\"]}"), "{\"slash\\\\u0000\":{},\"Later\":{}}");
}

TEST (UserPresetStore, APageLoadedAfreshIsHandedWhatIsHeld)
{
    BridgeFixture f;
    EXPECT_EQ (f.bridge->heldPresets(), "{}");

    f.presetsFile.getParentDirectory().createDirectory();
    f.presetsFile.replaceWithText ("junk");
    EXPECT_EQ (f.call ("torvelPresets", "[\"{\\\"put\\\":{\\\"Sess A\\\":{\\\"v\\\":{}}},\\\"del\\\":[\\\"Old\\\"]}\"]"),
               "{\"error\":\"unreadable\"}");
    EXPECT_EQ (f.bridge->userPresetsText(), "junk");
    EXPECT_EQ (f.bridge->heldPresets(), "{\"put\":{\"Sess A\":{\"v\":{}}},\"del\":[\"Old\"],\"error\":\"unreadable\"}");

    // The web process gone and the page loaded afresh: its first save stores both.
    f.bridge->pageEnded();
    f.presetsFile.replaceWithText ("{\"Old\":{},\"Mine\":{}}");
    EXPECT_EQ (f.call ("torvelPresets", "[\"{\\\"put\\\":{\\\"Sess B\\\":{}},\\\"del\\\":[]}\"]"),
               "\"{\\\"Mine\\\":{},\\\"Sess A\\\":{\\\"v\\\":{}},\\\"Sess B\\\":{}}\"");
    EXPECT_EQ (f.bridge->heldPresets(), "{}");
}

TEST (UserPresetStore, ReadsWhatThePageReadsAndCopiesRecordsAsTheyCame)
{
    // The cases the page's own test reads too: the store refuses exactly the
    // files the page lists nothing of, and copies every record of the others.
    const auto table = juce::JSON::parse (juce::File (TORVEL_PRESET_STORE_CASES));
    const auto* cases = table["cases"].getArray();
    ASSERT_NE (cases, nullptr);

    for (const auto& entry : *cases)
    {
        StoreFixture f;
        const auto text = entry["file"].toString();
        f.file.getParentDirectory().createDirectory();
        f.file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
        const auto before = f.bytes();
        const auto name = entry["name"].toString();

        if (entry["listed"].isVoid())
        {
            EXPECT_EQ (f.patch ("{\"put\":{\"New\":{}}}"), "<unreadable>") << name;
            EXPECT_EQ (f.bytes(), before) << name;
        }
        else
        {
            EXPECT_EQ (f.patch ("{\"put\":{\"New\":{}}}"), entry["stored"].toString()) << name;
            EXPECT_EQ (f.file.loadFileAsString(), entry["stored"].toString()) << name;
        }
    }
}

TEST (UserPresetStore, DeletingASessionSaveTakesBackThatSaveAlone)
{
    StoreFixture f;
    const juce::String mended = "{\"Mix 1\":{\"v\":{\"heat\":77}},\"Keep\":{\"v\":{\"heat\":1}}}";
    f.put (mended.dropLastCharacters (1) + ", junk");

    // "Mix 1" saved and deleted while the file cannot be read; the page never
    // showed the file's own "Mix 1", so nothing is to be deleted from it.
    EXPECT_EQ (f.patch ("{\"put\":{\"Mix 1\":{\"v\":{\"heat\":5}}},\"del\":[]}"), "<unreadable>");
    EXPECT_EQ (f.patch ("{\"put\":{},\"del\":[\"Mix 1\"]}"), "<unreadable>");

    f.put (mended);
    EXPECT_EQ (f.patch ("{\"put\":{\"Mix 2\":{\"v\":{}}},\"del\":[]}"),
               "{\"Mix 1\":{\"v\":{\"heat\":77}},\"Keep\":{\"v\":{\"heat\":1}},\"Mix 2\":{\"v\":{}}}");

    // A preset the page had from the file, deleted while the file is broken,
    // saved again and deleted again: the file's own is still deleted.
    f.put (mended.dropLastCharacters (1) + ", junk");
    EXPECT_EQ (f.patch ("{\"del\":[\"Keep\"]}"), "<unreadable>");
    EXPECT_EQ (f.patch ("{\"put\":{\"Keep\":{\"n\":2}}}"), "<unreadable>");
    EXPECT_EQ (f.patch ("{\"del\":[\"Keep\"]}"), "<unreadable>");
    f.put (mended);
    EXPECT_EQ (f.patch ("{\"put\":{}}"), "{\"Mix 1\":{\"v\":{\"heat\":77}}}");
}

TEST (UserPresetStore, SessionSavesBelongToTheProgramNotToOneStore)
{
    TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile ("User Presets.json");
    file.replaceWithText ("{\"Mine\":{},");

    {
        UserPresetStore store (file);
        EXPECT_EQ (store.applyPatch ("{\"put\":{\"Held One\":{\"n\":1}}}").refusal, UserPresetStore::Refusal::unreadableFile);
    }

    // An editor built again (a reset) has a store of its own: it holds them still.
    UserPresetStore rebuilt (file);
    ASSERT_TRUE (rebuilt.getHeld().has_value());
    EXPECT_EQ (rebuilt.getHeld()->patch.toJson(), "{\"put\":{\"Held One\":{\"n\":1}},\"del\":[]}");

    file.replaceWithText ("{\"Mine\":{}}");
    EXPECT_EQ (rebuilt.applyPatch ("{\"put\":{\"After Reset\":{}}}").stored,
               juce::String ("{\"Mine\":{},\"Held One\":{\"n\":1},\"After Reset\":{}}"));
    EXPECT_FALSE (UserPresetStore (file).getHeld().has_value());
}

TEST (UserPresetStore, ASessionSaveGoesBesideAPresetThePageNeverShowed)
{
    StoreFixture f;
    f.put ("{\"Mix 1\":{\"heat\":77},");
    EXPECT_EQ (f.patch ("{\"put\":{\"Mix 1\":{\"heat\":5}}}"), "<unreadable>");

    // The mended file holds a "Mix 1" of its own: both are kept, and the
    // page's deletes of its "Mix 1" reach the one stored for it.
    f.put ("{\"Mix 1\":{\"heat\":77}}");
    EXPECT_EQ (f.patch ("{\"put\":{\"Other\":{}}}"), "{\"Mix 1\":{\"heat\":77},\"Mix 1 (session save)\":{\"heat\":5},\"Other\":{}}");
    EXPECT_EQ (f.patch ("{\"del\":[\"Mix 1\"]}"), "{\"Mix 1\":{\"heat\":77},\"Other\":{}}");
    EXPECT_EQ (f.patch ("{\"del\":[\"Mix 1\"]}"), "{\"Other\":{}}");   // the page's delete of the file's own, once shown

    // A page handed a file it could not read knows none of its presets: its
    // saves go beside them too, under names cut short to what a page lists.
    const auto long48 = juce::String::repeatedString ("L", 48);
    f.put ("{\"Keep\":{},\"Keep (session save)\":{},\"" + long48 + "\":{},");
    EXPECT_EQ (f.store.startupText(), "{\"Keep\":{},\"Keep (session save)\":{},\"" + long48 + "\":{},");
    f.put ("{\"Keep\":{},\"Keep (session save)\":{},\"" + long48 + "\":{}}");
    EXPECT_EQ (f.patch ("{\"put\":{\"Keep\":{\"n\":1},\"" + long48 + "\":{\"n\":2},\"New\":{}}}"),
               "{\"Keep\":{},\"Keep (session save)\":{},\"" + long48 + "\":{},\"Keep (session save 2)\":{\"n\":1},\""
               + long48.substring (0, 35) + " (session save)\":{\"n\":2},\"New\":{}}");

    // A page that was shown the file has a put replace the preset of its name
    // where it stands.
    EXPECT_EQ (f.store.startupText(), f.file.loadFileAsString());
    EXPECT_TRUE (f.patch ("{\"put\":{\"Keep\":{\"n\":3}}}").startsWith ("{\"Keep\":{\"n\":3},\"Keep (session save)\":{},"));
}

TEST (UserPresetStore, APathThatIsNoPlainFileIsUnreadableAndNeverWaitedFor)
{
    StoreFixture f;
    f.file.getParentDirectory().createDirectory();
    ASSERT_EQ (mkfifo (f.file.getFullPathName().toRawUTF8(), 0644), 0);

    // Opening a pipe for reading waits for a writer: done on a thread of its
    // own here, so that a wait fails the test instead of holding it.
    auto startup = std::async (std::launch::async, [&f] { return f.store.startupText(); });

    if (startup.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
    {
        ::close (::open (f.file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK));
        FAIL() << "reading the presets waited on a pipe";
    }

    EXPECT_EQ (startup.get(), "");
    EXPECT_EQ (f.patch ("{\"put\":{\"New\":{}}}"), "<unreadable>");
    struct stat info {};
    ASSERT_EQ (stat (f.file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));

    // A device (one with no end among them) reads no better.
    for (const char* device : { "/dev/zero", "/dev/null" })
    {
        StoreFixture linked;
        linked.file.getParentDirectory().createDirectory();
        ASSERT_TRUE (juce::File (device).createSymbolicLink (linked.file, false));
        EXPECT_EQ (linked.store.startupText(), "") << device;
        EXPECT_EQ (linked.patch ("{\"put\":{\"New\":{}}}"), "<unreadable>") << device;
    }
}
