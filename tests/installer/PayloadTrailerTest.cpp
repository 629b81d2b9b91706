/*
 * Builds carrier files in memory and checks how an appended archive is found, validated and
 * opened. A carrier is any leading bytes, the zip, a 16-byte trailer (length, then magic) and a
 * 48-byte digest record (magic, count of covered bytes, SHA-256), with other bytes allowed behind.
 * findPayloadTrailer settles only where the archive lies; digestMatches compares the contents.
 * Payload::open combines both, and a digest mismatch leaves the archive readable but not
 * installable.
 */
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
    // The byte count leaves out the terminating zero, so joined parts follow each other without a
    // gap.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

juce::MemoryBlock trailer (juce::int64 length)
{
    juce::MemoryOutputStream out;
    // Writes 8 bytes, lowest first, so with the magic a trailer is 16 bytes long.
    out.writeInt64 (length);
    out.write (payloadMagic, 8);
    return out.getMemoryBlock();
}

juce::MemoryBlock zipWithProduct (const juce::String& name, const juce::String& entryName = "product.json")
{
    juce::ZipFile::Builder builder;
    const auto json = "{\"name\": \"" + name + "\", \"code\": \"Trvl\"}";
    // The builder takes ownership of the stream, and the true makes the stream copy its data, as
    // the block passed in is gone after this statement. The name goes into the JSON unescaped, so
    // it must not contain quotes.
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

/** The digest record that follows `covered`: everything before it in the file. */
juce::MemoryBlock digestRecord (const juce::MemoryBlock& covered)
{
    // 8 bytes of magic, 8 of length and 32 of hash make the 48 bytes of the record.
    return join ({ bytes (digestRecordMagic), int64Field ((juce::int64) covered.getSize()), juce::SHA256 (covered).getRawData() });
}

/** `before` with the archive appended, marked by its trailer and the record. */
juce::MemoryBlock appended (const juce::MemoryBlock& before, const juce::MemoryBlock& archive)
{
    // The trailer is part of what the digest covers, so it has to be joined on before the hash is
    // taken.
    const auto marked = join ({ before, archive, trailer ((juce::int64) archive.getSize()) });
    return join ({ marked, digestRecord (marked) });
}

std::optional<juce::Range<juce::int64>> scan (const juce::MemoryBlock& carrier)
{
    // Reads the block in place without a copy, which is fine because the carrier outlives the
    // stream.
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

    // 262080 bytes behind the record, plus 48 for the record and 16 for the trailer, make exactly
    // 262144, or 256 KiB. One byte more pushes the start of the trailer out of the window.
    for (const auto& c : { Case { 0, true }, Case { 1000, true }, Case { 262080, true }, Case { 262081, false } })
    {
        const auto carrier = join ({ appended (filler (5000), fakeArchive), filler (c.after, 'x') });
        const auto region = scan (carrier);
        ASSERT_EQ (region.has_value(), c.found) << c.after << " bytes after the record";

        if (c.found)
            EXPECT_EQ (*region, juce::Range<juce::int64> (5000, 5022));
    }
}

TEST (PayloadTrailer, TheSmallestCarrierIsTheTrailerAlone)
{
    // With nothing in front, the region starts at 0 and ends at 22.
    EXPECT_EQ (scan (appended ({}, fakeArchive)), juce::Range<juce::int64> (0, 22));
    // One byte less than the 64 that a trailer and its record need together.
    EXPECT_FALSE (scan (filler (63)).has_value());
}

TEST (PayloadTrailer, SkipsBadCandidatesAndFallsBackToAnEarlierTrailer)
{
    const auto earlier = appended (filler (100), fakeArchive);   // region 100..122
    const juce::Range<juce::int64> earlierRegion (100, 122);

    // A later candidate whose record covers `cover` bytes more or less than everything before it.
    const auto withCover = [&] (juce::int64 cover)
    {
        // The earlier carrier has 186 bytes; with 22 of archive and 16 of trailer the right cover
        // is 224, so the two cases claim 223 and 225. The hash can stay zero because the scan does
        // not compare it.
        const auto marked = join ({ earlier, fakeArchive, trailer (22) });
        return join ({ bytes (digestRecordMagic), int64Field ((juce::int64) marked.getSize() + cover), filler (32, 0) });
    };
    // The record is computed with the earlier carrier in front, since the cover counts from the
    // start of the file. Only the new part is returned, as the loop below joins it on.
    const auto later = [&] (const juce::MemoryBlock& archivePart, juce::int64 length)
    {
        const auto marked = join ({ earlier, archivePart, trailer (length) });
        return join ({ archivePart, trailer (length), digestRecord (marked) });
    };

    struct Case { const char* what; juce::MemoryBlock later; };
    // Each case breaks one condition, so the scan has to pass over the later trailer and go on to
    // the one before it. Length 21 is one under the smallest zip, and 1 << 20 would put the start
    // in front of the file. The last case claims 22 covered bytes where 224 precede the record.
    const Case cases[] = {
        { "length 21", later (join ({ bytes ("PK\x03\x04"), filler (17, 0) }), 21) },
        { "start before the file", later ({}, 1 << 20) },
        { "no local header at the start", later (filler (30), 30) },
        { "negative length", later ({}, -5) },
        { "no digest record", join ({ fakeArchive, trailer (22), filler (48, 0) }) },
        { "a cover one byte short of the record", join ({ fakeArchive, trailer (22), withCover (-1) }) },
        { "a cover one byte into the record", join ({ fakeArchive, trailer (22), withCover (1) }) },
        { "a cover of the archive alone", join ({ fakeArchive, trailer (22), bytes (digestRecordMagic), int64Field (22), filler (32, 0) }) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (scan (join ({ earlier, c.later })), earlierRegion) << c.what;
}

TEST (PayloadTrailer, TheDigestHoldsEveryBitBeforeTheRecord)
{
    const auto archive = join ({ bytes ("PK\x03\x04"), filler (40, 'z') });
    const auto carrier = join ({ appended (filler (70, 'p'), archive), filler (20, 't') });
    // 70 bytes of program, 44 of archive and 16 of trailer put the record at 130. It ends at 178,
    // and the 20 bytes from there on are covered by nothing.
    const auto recordStart = 70 + 44 + 16;

    for (auto at = 0; at < (int) carrier.getSize(); ++at)
    {
        for (const auto bit : { 0, 5 })
        {
            auto damaged = carrier;
            static_cast<char*> (damaged.getData())[at] ^= (char) (1 << bit);
            juce::MemoryInputStream in (damaged, false);
            const auto trailer = findPayloadTrailer (in);

            // A damaged local-header signature, length, magic or cover is no trailer at all.
            const auto noTrailer = (at >= 70 && at < 74) || (at >= 70 + 44 && at < recordStart + 16);
            // Flipping bit 0 of the length turns 44 into 45, so the region would start at byte 69,
            // which is no zip header; flipping bit 5 gives 12, less than the smallest zip.
            ASSERT_EQ (trailer.has_value(), ! noTrailer) << "byte " << at << " bit " << bit;

            if (trailer.has_value())
                EXPECT_EQ (digestMatches (in, *trailer), at >= recordStart + 48) << "byte " << at << " bit " << bit;
        }
    }
}

class PayloadOpen : public ::testing::Test
{
protected:
    juce::String productName (const Payload& payload) const
    {
        // A missing entry parses to an empty value, whose name reads as an empty string, so a
        // comparison fails cleanly.
        return juce::JSON::parse (payload.read ("product.json").toString())["name"].toString();
    }

    test::TestFolder folder;
    Payload payload { folder.root.getChildFile ("Resources") };
};

TEST_F (PayloadOpen, TheLaterOfTwoAppendedArchivesWins)
{
    // The second trailer's record covers the whole first carrier as well. The 700 bytes at the end
    // show that the search does not need the record to close the file.
    const auto carrier = folder.write ("carrier", join ({ appended (appended (filler (3000), zipWithProduct ("First")),
                                                                    zipWithProduct ("Second")),
                                                          filler (700) }));
    ASSERT_TRUE (payload.open (carrier, false));
    EXPECT_TRUE (payload.isArchive());
    EXPECT_TRUE (payload.isIntact());
    EXPECT_EQ (productName (payload), "Second");
}

TEST_F (PayloadOpen, WholeFilesAreTakenOnlyWhenAllowedAndOnlyIfTheyAreZips)
{
    const auto plainZip = folder.write ("plain.zip", zipWithProduct ("Plain"));
    // Without a trailer the file is refused unless the second argument allows a whole file to be
    // taken as the zip.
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

// Opening and reading go on working after a digest mismatch, so the product can still be named.
// Verifying and installing both refuse, including for changes outside the zip and for attributes
// that no entry's content would reveal.
TEST_F (PayloadOpen, AFileThatIsNotWhatItsDigestSaysInstallsNothing)
{
    juce::ZipFile::Builder builder;
    const auto json = bytes (R"({"name": "Torvel", "code": "Trvl"})");
    builder.addEntry (new juce::MemoryInputStream (json, true), 9, "product.json", juce::Time());
    builder.addEntry (new juce::MemoryInputStream (bytes ("program"), true), 0, "Payload/VST3/T.vst3/T", juce::Time());
    juce::MemoryOutputStream out;
    ASSERT_TRUE (builder.writeToStream (out, nullptr));
    const auto zip = out.getMemoryBlock();
    const auto carrier = join ({ bytes ("#!program "), filler (100, 'p') });
    const auto whole = appended (carrier, zip);

    // The builder writes no comment: the end record is the last 22 bytes.
    const auto directory = carrier.getSize()
                         + juce::ByteOrder::littleEndianInt (static_cast<const char*> (zip.getData()) + zip.getSize() - 6);
    const auto destination = folder.root.getChildFile ("prefix/VST3/T.vst3");
    // Changes the lowest bit of one byte in a copy, so every case starts from the same whole
    // carrier.
    const auto flipped = [&] (size_t at)
    {
        auto damaged = whole;
        static_cast<char*> (damaged.getData())[at] ^= 1;
        return damaged;
    };

    struct Case { const char* what; juce::MemoryBlock carrier; bool intact; };
    // The offset skips the first directory record, 46 fixed bytes and the 12 of "product.json",
    // then goes 38 into the second, where the external attributes begin. Two more bytes reach
    // their upper half, which holds the Unix mode.
    const Case cases[] = {
        { "whole", whole, true },
        // The second record's external attributes: a mode only the directory holds.
        { "a mode changed", flipped (directory + 46 + 12 + 38 + 2), false },
        { "the program part changed", flipped (3), false },
        { "the program's last byte changed", flipped (carrier.getSize() - 1), false },
    };

    for (const auto& c : cases)
    {
        // A new object for each case, so no archive stays in force from the round before.
        Payload opened { folder.root.getChildFile ("Resources") };
        ASSERT_TRUE (opened.open (folder.write ("carrier", c.carrier), false)) << c.what;
        EXPECT_EQ (opened.isIntact(), c.intact) << c.what;
        EXPECT_EQ (productName (opened), "Torvel") << c.what;
        EXPECT_EQ (opened.install ("VST3", "T.vst3", juce::File()).ok, c.intact) << c.what;
        EXPECT_EQ (opened.install ("VST3", "T.vst3", destination).ok, c.intact) << c.what;
        // Looks at the parent folder, as a refused install must not even create the folders
        // leading to its target.
        EXPECT_EQ (destination.getParentDirectory().exists(), c.intact) << c.what;
        // The whole carrier does install, and what it leaves would make the next case's check
        // fail.
        folder.root.getChildFile ("prefix").deleteRecursively();
    }
}

TEST_F (PayloadOpen, ReadsOnlyExactTopLevelNames)
{
    ASSERT_TRUE (payload.open (folder.write ("nested.zip", zipWithProduct ("Nested", "sub/product.json")), true));
    // An entry in a subfolder does not answer to its bare file name, and the next line shows that
    // case counts. Only the full stored name finds it.
    EXPECT_TRUE (payload.read ("product.json").isEmpty());
    EXPECT_TRUE (payload.read ("Sub/product.json").isEmpty());
    EXPECT_FALSE (payload.read ("sub/product.json").isEmpty());
}

} // namespace
} // namespace vek::app
