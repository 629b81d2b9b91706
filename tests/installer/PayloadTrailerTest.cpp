#include "Payload.h"
#include "PayloadTrailer.h"
#include "TestFolder.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

namespace vek::app
{
namespace
{

juce::MemoryBlock bytes (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

juce::MemoryBlock trailer (juce::int64 length)
{
    juce::MemoryOutputStream out;
    out.writeInt64 (length);
    out.write (payloadMagic, 8);
    return out.getMemoryBlock();
}

juce::MemoryBlock zipWithProduct (const juce::String& name, const juce::String& entryName = "product.json")
{
    juce::ZipFile::Builder builder;
    const auto json = "{\"name\": \"" + name + "\", \"code\": \"Trvl\"}";
    builder.addEntry (new juce::MemoryInputStream (bytes (json), true), 9, entryName, juce::Time());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::MemoryBlock join (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock all;

    for (const auto& part : parts)
        all.append (part.getData(), part.getSize());

    return all;
}

juce::MemoryBlock filler (size_t size, char c = 'c')
{
    juce::MemoryBlock block (size);

    // An empty block has no data: filling it would hand memset a null pointer.
    if (size > 0)
        block.fillWith ((juce::uint8) c);

    return block;
}

juce::MemoryBlock int64Field (juce::int64 value)
{
    juce::MemoryOutputStream out;
    out.writeInt64 (value);
    return out.getMemoryBlock();
}

/** The digest record for an archive whose last `covered` bytes it covers. */
juce::MemoryBlock digestRecord (const juce::MemoryBlock& archive, juce::int64 covered)
{
    juce::MemoryBlock coveredBytes (static_cast<const char*> (archive.getData()) + archive.getSize() - covered, (size_t) covered);
    coveredBytes.append (int64Field ((juce::int64) archive.getSize()).getData(), 8);
    return join ({ bytes (digestRecordMagic), int64Field (covered), juce::SHA256 (coveredBytes).getRawData() });
}

juce::MemoryBlock appended (const juce::MemoryBlock& archive, juce::int64 covered = smallestArchive)
{
    return join ({ archive, trailer ((juce::int64) archive.getSize()), digestRecord (archive, covered) });
}

std::optional<juce::Range<juce::int64>> scan (const juce::MemoryBlock& carrier)
{
    juce::MemoryInputStream in (carrier, false);
    const auto trailer = findPayloadTrailer (in);
    return trailer.has_value() ? std::optional (trailer->archive) : std::nullopt;
}

// The smallest region the scan accepts: 22 bytes starting with a zip local header.
const juce::MemoryBlock fakeArchive = join ({ bytes ("PK\x03\x04"), filler (18, 0) });

TEST (PayloadTrailer, FindsTheMagicUpToTheLastByteOfItsWindow)
{
    // The magic and its 48-byte record must end inside the last 256 KiB.
    struct Case { size_t after; bool found; };

    for (const auto& c : { Case { 0, true }, Case { 1000, true }, Case { 262080, true }, Case { 262081, false } })
    {
        const auto carrier = join ({ filler (5000), appended (fakeArchive), filler (c.after, 'x') });
        const auto region = scan (carrier);
        ASSERT_EQ (region.has_value(), c.found) << c.after << " bytes after the record";

        if (c.found)
            EXPECT_EQ (*region, juce::Range<juce::int64> (5000, 5022));
    }
}

TEST (PayloadTrailer, TheSmallestCarrierIsTheTrailerAlone)
{
    EXPECT_EQ (scan (appended (fakeArchive)), juce::Range<juce::int64> (0, 22));
    EXPECT_FALSE (scan (filler (63)).has_value());
}

TEST (PayloadTrailer, SkipsBadCandidatesAndFallsBackToAnEarlierTrailer)
{
    const auto earlier = join ({ filler (100), appended (fakeArchive) });   // region 100..122
    const juce::Range<juce::int64> earlierRegion (100, 122);
    const auto record = digestRecord (fakeArchive, smallestArchive);
    const auto withCover = [&] (juce::int64 covered)
    {
        return join ({ fakeArchive, trailer (22), bytes (digestRecordMagic), int64Field (covered), filler (32, 0) });
    };

    struct Case { const char* what; juce::MemoryBlock later; };
    const Case cases[] = {
        { "length 21", join ({ bytes ("PK\x03\x04"), filler (17, 0), trailer (21), record }) },
        { "start before the file", join ({ trailer (1 << 20), record }) },
        { "no local header at the start", join ({ filler (30), trailer (30), record }) },
        { "negative length", join ({ trailer (-5), record }) },
        { "no digest record", join ({ fakeArchive, trailer (22), filler (48, 0) }) },
        { "a cover shorter than an end record", withCover (21) },
        { "a cover beyond the archive", withCover (23) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (scan (join ({ earlier, c.later })), earlierRegion) << c.what;
}

TEST (PayloadTrailer, TheDigestHoldsEveryCoveredBitAndTheLength)
{
    const auto archive = join ({ bytes ("PK\x03\x04"), filler (40, 'z') });
    const auto carrier = join ({ filler (70), appended (archive, 30) });
    const auto coveredStart = 70 + 44 - 30;
    const auto coveredEnd = 70 + 44 + 8;

    for (auto at = coveredStart - 1; at < coveredEnd + 1; ++at)
    {
        auto damaged = carrier;
        static_cast<char*> (damaged.getData())[at] ^= 1;
        juce::MemoryInputStream in (damaged, false);
        const auto trailer = findPayloadTrailer (in);

        // A damaged length may move the archive off its local header.
        if (! trailer.has_value())
        {
            EXPECT_GE (at, coveredEnd - 8) << at;
            continue;
        }

        const auto covered = at >= coveredStart && at < coveredEnd;
        EXPECT_EQ (digestMatches (in, *trailer), ! covered) << "byte " << at;
    }
}

class PayloadOpen : public ::testing::Test
{
protected:
    juce::String productName (const Payload& payload) const
    {
        return juce::JSON::parse (payload.read ("product.json").toString())["name"].toString();
    }

    test::TestFolder folder;
    Payload payload { folder.root.getChildFile ("Resources") };
};

TEST_F (PayloadOpen, TheLaterOfTwoAppendedArchivesWins)
{
    const auto carrier = folder.write ("carrier", join ({ filler (3000), appended (zipWithProduct ("First")),
                                                          appended (zipWithProduct ("Second")), filler (700) }));
    ASSERT_TRUE (payload.open (carrier, false));
    EXPECT_TRUE (payload.isArchive());
    EXPECT_EQ (productName (payload), "Second");
}

TEST_F (PayloadOpen, WholeFilesAreTakenOnlyWhenAllowedAndOnlyIfTheyAreZips)
{
    const auto plainZip = folder.write ("plain.zip", zipWithProduct ("Plain"));
    EXPECT_FALSE (payload.open (plainZip, false));
    EXPECT_FALSE (payload.isArchive());
    ASSERT_TRUE (payload.open (plainZip, true));
    EXPECT_EQ (productName (payload), "Plain");

    // Nothing usable leaves the archive in force.
    for (const auto& bad : { folder.write ("notes.txt", juce::String::repeatedString ("no zip ", 100)),
                             folder.write ("tiny", juce::MemoryBlock (filler (63))),
                             folder.root.getChildFile ("missing.zip"),
                             folder.root })
    {
        EXPECT_FALSE (payload.open (bad, true)) << bad.getFileName();
        EXPECT_EQ (productName (payload), "Plain");
    }
}

TEST_F (PayloadOpen, AnArchiveWhoseDirectoryIsNotWhatItsDigestSaysInstallsNothing)
{
    juce::ZipFile::Builder builder;
    const auto json = bytes (R"({"name": "Torvel", "code": "Trvl"})");
    builder.addEntry (new juce::MemoryInputStream (json, true), 9, "product.json", juce::Time());
    builder.addEntry (new juce::MemoryInputStream (bytes ("program"), true), 0, "Payload/VST3/T.vst3/T", juce::Time());
    juce::MemoryOutputStream out;
    ASSERT_TRUE (builder.writeToStream (out, nullptr));
    const auto zip = out.getMemoryBlock();

    // The builder writes no comment: the end record is the last 22 bytes.
    const auto directory = (juce::int64) juce::ByteOrder::littleEndianInt (static_cast<const char*> (zip.getData()) + zip.getSize() - 6);
    const auto wholeCover = (juce::int64) zip.getSize() - directory;
    const auto destination = folder.root.getChildFile ("prefix/VST3/T.vst3");

    // The second record's external attributes: a mode only the directory holds.
    auto damagedMode = appended (zip, wholeCover);
    static_cast<char*> (damagedMode.getData())[directory + 46 + 12 + 38 + 2] ^= 1;

    struct Case { const char* what; juce::MemoryBlock carrier; bool intact; };
    const Case cases[] = {
        { "whole", appended (zip, wholeCover), true },
        { "a mode changed", damagedMode, false },
        { "a cover short of the directory", appended (zip, wholeCover - 1), false },
    };

    for (const auto& c : cases)
    {
        Payload opened { folder.root.getChildFile ("Resources") };
        ASSERT_TRUE (opened.open (folder.write ("carrier", join ({ filler (100), c.carrier })), false)) << c.what;
        EXPECT_EQ (opened.isIntact(), c.intact) << c.what;
        EXPECT_EQ (productName (opened), "Torvel") << c.what;
        EXPECT_EQ (opened.install ("VST3", "T.vst3", juce::File()).ok, c.intact) << c.what;
        EXPECT_EQ (opened.install ("VST3", "T.vst3", destination).ok, c.intact) << c.what;
        EXPECT_EQ (destination.getParentDirectory().exists(), c.intact) << c.what;
        folder.root.getChildFile ("prefix").deleteRecursively();
    }
}

TEST_F (PayloadOpen, ReadsOnlyExactTopLevelNames)
{
    ASSERT_TRUE (payload.open (folder.write ("nested.zip", zipWithProduct ("Nested", "sub/product.json")), true));
    EXPECT_TRUE (payload.read ("product.json").isEmpty());
    EXPECT_TRUE (payload.read ("Sub/product.json").isEmpty());
    EXPECT_FALSE (payload.read ("sub/product.json").isEmpty());
}

} // namespace
} // namespace vek::app
