#include "Payload.h"
#include "PayloadTrailer.h"
#include "TestFolder.h"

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

juce::MemoryBlock appended (const juce::MemoryBlock& archive)
{
    return join ({ archive, trailer ((juce::int64) archive.getSize()) });
}

std::optional<juce::Range<juce::int64>> scan (const juce::MemoryBlock& carrier)
{
    juce::MemoryInputStream in (carrier, false);
    return findPayloadTrailer (in);
}

// The smallest region the scan accepts: 22 bytes starting with a zip local header.
const juce::MemoryBlock fakeArchive = join ({ bytes ("PK\x03\x04"), filler (18, 0) });

TEST (PayloadTrailer, FindsTheMagicUpToTheLastByteOfItsWindow)
{
    struct Case { size_t after; bool found; };

    for (const auto& c : { Case { 0, true }, Case { 1000, true }, Case { 262128, true }, Case { 262129, false } })
    {
        const auto carrier = join ({ filler (5000), appended (fakeArchive), filler (c.after, 'x') });
        const auto region = scan (carrier);
        ASSERT_EQ (region.has_value(), c.found) << c.after << " bytes after the magic";

        if (c.found)
            EXPECT_EQ (*region, juce::Range<juce::int64> (5000, 5022));
    }
}

TEST (PayloadTrailer, NeverScansACarrierUnder64Bytes)
{
    const auto trailerOnly = appended (fakeArchive);   // 38 bytes
    EXPECT_FALSE (scan (join ({ filler (25), trailerOnly })).has_value());
    EXPECT_EQ (scan (join ({ filler (26), trailerOnly })), juce::Range<juce::int64> (26, 48));
}

TEST (PayloadTrailer, SkipsBadCandidatesAndFallsBackToAnEarlierTrailer)
{
    const auto earlier = join ({ filler (100), appended (fakeArchive) });   // region 100..122
    const juce::Range<juce::int64> earlierRegion (100, 122);

    struct Case { const char* what; juce::MemoryBlock later; };
    const Case cases[] = {
        { "length 21", join ({ bytes ("PK\x03\x04"), filler (17, 0), trailer (21) }) },
        { "start before the file", trailer (1 << 20) },
        { "no local header at the start", join ({ filler (30), trailer (30) }) },
        { "negative length", trailer (-5) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (scan (join ({ earlier, c.later })), earlierRegion) << c.what;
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

TEST_F (PayloadOpen, ReadsOnlyExactTopLevelNames)
{
    ASSERT_TRUE (payload.open (folder.write ("nested.zip", zipWithProduct ("Nested", "sub/product.json")), true));
    EXPECT_TRUE (payload.read ("product.json").isEmpty());
    EXPECT_TRUE (payload.read ("Sub/product.json").isEmpty());
    EXPECT_FALSE (payload.read ("sub/product.json").isEmpty());
}

} // namespace
} // namespace vek::app
