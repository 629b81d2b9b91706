// The central directory and local headers as the installer checks them before
// the framework's zip reader sees an archive: one change at a time to an
// archive the framework's own builder wrote.
#include "ZipDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace vek::app
{
namespace
{

const juce::String storedContent = "hello";
const juce::String deflatedContent = juce::String::repeatedString ("torvel ", 200);

/** An archive holding "a.txt" (stored) then "b.bin" (deflated), and where its parts are. */
struct Archive
{
    Archive()
    {
        juce::ZipFile::Builder builder;
        // Level 0 stores the text as it is and level 9 deflates it, so both methods are covered.
        // The builder takes ownership of each stream.
        builder.addEntry (new juce::MemoryInputStream (storedContent.toRawUTF8(), (size_t) storedContent.length(), true), 0, "a.txt", {});
        builder.addEntry (new juce::MemoryInputStream (deflatedContent.toRawUTF8(), (size_t) deflatedContent.length(), true), 9, "b.bin", {});
        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        bytes = out.getMemoryBlock();
        // The archive has no comment, so the end record is its fixed 22 bytes at the very end. The
        // offsets below are each derived from the one before, so bytes must be filled first and
        // these lines kept in order.
        endRecord = (int) bytes.getSize() - 22;
        directory = (int) u32 (endRecord + 16);
        // A directory record has 46 fixed bytes before its name and "a.txt" adds 5, so the second
        // record starts 51 bytes after the first.
        secondRecord = directory + 46 + 5;
        // Offset 42 of a record holds the position of its local header: here 40, after the first
        // entry's 30-byte header, 5-byte name and 5 bytes of data.
        secondLocal = (int) u32 (secondRecord + 42);
    }

    // The pointer holds only until bytes changes size.
    char* at (int offset)                        { return static_cast<char*> (bytes.getData()) + offset; }
    juce::uint32 u32 (int offset)                { return juce::ByteOrder::littleEndianInt (at (offset)); }
    // Zip fields are little-endian and may lie at odd offsets, hence the swap and the memcpy
    // instead of a cast.
    void put16 (int offset, juce::uint16 value)  { value = juce::ByteOrder::swapIfBigEndian (value); std::memcpy (at (offset), &value, 2); }
    void put32 (int offset, juce::uint32 value)  { value = juce::ByteOrder::swapIfBigEndian (value); std::memcpy (at (offset), &value, 4); }

    juce::MemoryBlock bytes;
    int endRecord, directory, secondRecord, secondLocal;
};

// An entry counts as readable when recordedCrc gives a value for it; in an unsound directory
// neither entry is asked, so both are false.
struct Reading
{
    bool sound;
    bool firstReadable, secondReadable;
};

Reading read (const juce::MemoryBlock& bytes)
{
    // Neither stream here copies the block, so bytes must outlive them both.
    juce::MemoryInputStream in (bytes, false);
    const ZipDirectory directory (in);

    // Returning here keeps a refused archive from the framework's reader, and the lookups of
    // entries 0 and 1 below rely on a sound directory listing both.
    if (! directory.isSound())
        return { false, false, false };

    juce::ZipFile listing (new juce::MemoryInputStream (bytes, false), true);
    EXPECT_TRUE (directory.agreesWith (listing));
    return { true,
             directory.recordedCrc (0, *listing.getEntry (0)).has_value(),
             directory.recordedCrc (1, *listing.getEntry (1)).has_value() };
}

struct Case
{
    const char* what;
    std::function<void (Archive&)> change;
    Reading expected;
};

TEST (ZipDirectory, ReadsOnlyWhatBothHeadersAgreeOn)
{
    // Damage to "b.bin" alone must leave "a.txt" readable.
    constexpr Reading unsound { false, false, false }, secondRefused { true, true, false };

    // The end record keeps its entry counts at 8 and 10, the directory's size at 12, its offset at
    // 16 and the comment length at 20. Changing one header of an entry tests disagreement. Where
    // both change alike they still agree, so the value itself must be refused: "a.txt", stored,
    // then claims 4 compressed bytes for 5 of content, and C0 AE spells "." in two bytes instead
    // of one.
    const Case cases[] = {
        { "unchanged", [] (Archive&) {}, { true, true, true } },
        // The end record and the directory as a whole.
        { "no end record", [] (Archive& a) { a.bytes.setSize (a.bytes.getSize() - 22); }, unsound },
        { "a comment running past the end", [] (Archive& a) { a.put16 (a.endRecord + 20, 1); }, unsound },
        { "an end record signature in the comment", [] (Archive& a)
            {
                // The original record now announces exactly the 22 bytes appended to it. The copy
                // is taken after this change, so it announces 22 more bytes that do not follow it.
                a.put16 (a.endRecord + 20, 22);
                const juce::MemoryBlock endRecord (a.at (a.endRecord), 22);   // a copy: appending may move the bytes
                a.bytes.append (endRecord.getData(), endRecord.getSize());
            }, unsound },
        { "one entry more", [] (Archive& a) { a.put16 (a.endRecord + 8, 3); a.put16 (a.endRecord + 10, 3); }, unsound },
        { "one entry fewer", [] (Archive& a) { a.put16 (a.endRecord + 8, 1); a.put16 (a.endRecord + 10, 1); }, unsound },
        { "entries on the disk differ", [] (Archive& a) { a.put16 (a.endRecord + 8, 1); }, unsound },
        { "a directory one byte shorter", [] (Archive& a) { a.put32 (a.endRecord + 12, a.u32 (a.endRecord + 12) - 1); }, unsound },
        { "a directory one byte later", [] (Archive& a) { a.put32 (a.endRecord + 16, a.u32 (a.endRecord + 16) + 1); }, unsound },
        { "a record's name one byte longer", [] (Archive& a) { a.put16 (a.secondRecord + 28, 6); }, unsound },
        // One entry against its local header.
        { "another name", [] (Archive& a) { *a.at (a.secondLocal + 30) ^= 1; }, secondRefused },
        { "another method", [] (Archive& a) { a.put16 (a.secondLocal + 8, 0); }, secondRefused },
        { "other flags", [] (Archive& a) { *a.at (a.secondLocal + 6) ^= 2; }, secondRefused },
        { "another CRC", [] (Archive& a) { *a.at (a.secondLocal + 14) ^= 1; }, secondRefused },
        { "another compressed size", [] (Archive& a) { *a.at (a.secondLocal + 18) ^= 1; }, secondRefused },
        { "another size", [] (Archive& a) { *a.at (a.secondLocal + 22) ^= 1; }, secondRefused },
        { "a local header elsewhere", [] (Archive& a) { a.put32 (a.secondRecord + 42, (juce::uint32) a.secondLocal + 1); }, secondRefused },
        { "data reaching into the directory", [] (Archive& a)
            { const auto size = a.u32 (a.secondRecord + 20) + 1; a.put32 (a.secondRecord + 20, size); a.put32 (a.secondLocal + 18, size); }, secondRefused },
        { "encrypted", [] (Archive& a) { *a.at (a.secondRecord + 8) ^= 1; *a.at (a.secondLocal + 6) ^= 1; }, secondRefused },
        { "stored with two sizes", [] (Archive& a)
            { a.put32 (a.directory + 20, 4); a.put32 (18, 4); }, { true, false, true } },
        { "an overlong UTF-8 name", [] (Archive& a)
            { for (const auto offset : { a.secondRecord + 46, a.secondLocal + 30 }) { *a.at (offset) = '\xc0'; *a.at (offset + 1) = '\xae'; } },
          secondRefused },
    };

    for (const auto& c : cases)
    {
        // A new archive for each case keeps one change from carrying over into the next.
        Archive archive;
        c.change (archive);
        const auto reading = read (archive.bytes);
        EXPECT_EQ (reading.sound, c.expected.sound) << c.what;
        EXPECT_EQ (reading.firstReadable, c.expected.firstReadable) << c.what;
        EXPECT_EQ (reading.secondReadable, c.expected.secondReadable) << c.what;
    }
}

} // namespace
} // namespace vek::app
