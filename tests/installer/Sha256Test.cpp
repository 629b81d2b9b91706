// The installer's SHA-256 against the framework's, over lengths around the
// block and chunk sizes and streams that hand out a few bytes at a time.
#include "Sha256.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

namespace vek::app
{
namespace
{

/** A memory stream that returns at most `step` bytes per read. */
class Trickle : public juce::MemoryInputStream
{
public:
    // The false makes the base stream refer to the block without copying it, so data must outlive
    // the stream.
    Trickle (const juce::MemoryBlock& data, int stepBytes) : juce::MemoryInputStream (data, false), step (stepBytes) {}

    // A short read here does not mean the end of the stream; a hash that took it so would stop
    // after the first step bytes.
    int read (void* destination, int maximumBytes) override
    {
        return juce::MemoryInputStream::read (destination, juce::jmin (maximumBytes, step));
    }

private:
    const int step;
};

// The same seed gives the same bytes, so a failing length can be reproduced.
juce::MemoryBlock randomBytes (size_t size, juce::int64 seed)
{
    juce::Random random (seed);
    juce::MemoryBlock block (size);

    for (size_t i = 0; i < size; ++i)
        block[i] = (char) random.nextInt (256);

    return block;
}

// Group size 0 leaves out the spaces between bytes; a missing digest becomes "none", which can't
// equal a real one.
juce::String hex (const std::optional<Sha256Digest>& digest)
{
    return digest.has_value() ? juce::String::toHexString (digest->data(), (int) digest->size(), 0) : juce::String ("none");
}

TEST (Sha256, AgreesWithTheFrameworksHashWithAndWithoutTheProcessorsInstructions)
{
    if (! processorHasShaInstructions())
        std::printf ("this processor has no SHA instructions: only the framework's hash is compared\n");

    std::vector<size_t> lengths;

    // Covers the empty message and every remainder modulo the 64-byte block, through three whole
    // blocks.
    for (size_t n = 0; n <= 200; ++n)
        lengths.push_back (n);

    // With 55 bytes in the last block, the padding byte and 8-byte length just fill it (55 + 1 + 8
    // = 64); 56 needs one block more.
    for (const size_t n : { 65535, 65536, 65537, 65536 + 55, 65536 + 56, 300001 })
        lengths.push_back (n);

    for (const auto length : lengths)
    {
        // The ten bytes past length must not be hashed: reading to the end of the stream instead
        // would change the digest.
        const auto data = randomBytes (length + 10, (juce::int64) length);
        const auto expected = juce::SHA256 (data.getData(), length).toHexString().removeCharacters (" ");

        for (const auto instructions : { true, false })
        {
            // The first step is larger than any length here, so it never shortens a read; 7 does
            // not divide 64, so blocks straddle reads.
            for (const auto step : { 1 << 20, 7 })
            {
                // Leaves out just 300001, which would take over 42,000 reads.
                if (step == 7 && length > 70000)
                    continue;

                Trickle in (data, step);
                EXPECT_EQ (hex (sha256 (in, (juce::int64) length, instructions)), expected)
                    << length << " bytes, instructions " << instructions << ", " << step << " a read";
            }
        }
    }
}

TEST (Sha256, KnownDigestsAndAStreamThatEndsEarly)
{
    const juce::MemoryBlock abc ("abc", 3);

    for (const auto instructions : { true, false })
    {
        juce::MemoryInputStream in (abc, false);
        EXPECT_EQ (hex (sha256 (in, 3, instructions)), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

        juce::MemoryInputStream empty (nullptr, 0, false);
        EXPECT_EQ (hex (sha256 (empty, 0, instructions)), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

        // Four bytes are asked of a three-byte stream: the result must be no digest, not the
        // digest of what was there.
        juce::MemoryInputStream shorter (abc, false);
        EXPECT_FALSE (sha256 (shorter, 4, instructions).has_value());
    }
}

} // namespace
} // namespace vek::app
