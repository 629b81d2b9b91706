/*
 * Computes SHA-256 over a stream with one of two interchangeable compression functions. sha256
 * picks the function and passes it to hashStream, which reads chunks, feeds it whole 64-byte
 * blocks, adds the padding and turns the eight state words into the digest. Both functions update
 * the same state array in place and must give identical results, since the choice depends on the
 * processor. The one built on SHA instructions may run only after processorHasShaInstructions has
 * said yes.
 */
#include "Sha256.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
 #define VEK_SHA_EXTENSIONS 1
 #include <cpuid.h>
 #include <immintrin.h>
#else
 #define VEK_SHA_EXTENSIONS 0
#endif

namespace vek::app
{

namespace
{
    constexpr int blockSize = 64;
    constexpr int chunkSize = 65536;

    // FIPS 180-4's round constants and initial hash value.
    alignas (16) constexpr juce::uint32 roundConstants[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
    };

    constexpr juce::uint32 initialHash[8] = {
        0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
    };

    using CompressBlocks = void (*) (juce::uint32 hash[8], const juce::uint8* blocks, size_t count);

    // n has to lie between 1 and 31: a shift by 32 bits is undefined for a 32-bit word.
    constexpr juce::uint32 rotateRight (juce::uint32 x, int n)   { return (x >> n) | (x << (32 - n)); }

    /** The compression function over whole 64-byte blocks, as FIPS 180-4 writes it. */
    void compressBlocksPortably (juce::uint32 hash[8], const juce::uint8* blocks, size_t count)
    {
        for (; count > 0; --count, blocks += blockSize)
        {
            juce::uint32 w[64];

            for (int t = 0; t < 16; ++t)
                w[t] = juce::ByteOrder::bigEndianInt (blocks + 4 * t);

            // Each further word mixes four earlier ones: w[16] comes from w[0], w[1], w[9] and
            // w[14].
            for (int t = 16; t < 64; ++t)
            {
                const auto s0 = rotateRight (w[t - 15], 7) ^ rotateRight (w[t - 15], 18) ^ (w[t - 15] >> 3);
                const auto s1 = rotateRight (w[t - 2], 17) ^ rotateRight (w[t - 2], 19) ^ (w[t - 2] >> 10);
                w[t] = w[t - 16] + s0 + w[t - 7] + s1;
            }

            auto a = hash[0], b = hash[1], c = hash[2], d = hash[3], e = hash[4], f = hash[5], g = hash[6], h = hash[7];

            for (int t = 0; t < 64; ++t)
            {
                const auto t1 = h + (rotateRight (e, 6) ^ rotateRight (e, 11) ^ rotateRight (e, 25))
                              + ((e & f) ^ (~e & g)) + roundConstants[t] + w[t];
                const auto t2 = (rotateRight (a, 2) ^ rotateRight (a, 13) ^ rotateRight (a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
                // The order matters: each variable is copied on before it is overwritten, so e
                // still gets the old d and b the old a.
                h = g; g = f; f = e; e = d + t1;
                d = c; c = b; b = a; a = t1 + t2;
            }

            hash[0] += a; hash[1] += b; hash[2] += c; hash[3] += d;
            hash[4] += e; hash[5] += f; hash[6] += g; hash[7] += h;
        }
    }

#if VEK_SHA_EXTENSIONS
    /** Runs the compression function over whole 64-byte blocks. The
        instructions keep the working variables as ABEF and CDGH (high word
        first), four message words per register. */
    __attribute__ ((target ("sha,sse4.1,ssse3")))
    void compressBlocksWithExtensions (juce::uint32 hash[8], const juce::uint8* blocks, size_t count)
    {
        // Message words are big-endian: reverse the bytes of each 32-bit lane.
        const auto byteSwap = _mm_set_epi8 (12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);

        // After these shuffles dcba holds, high word first, C D A B, and hgfe holds E F G H. The
        // align then joins A B with E F, and the blend joins C D with G H.
        const auto dcba = _mm_shuffle_epi32 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (hash)), 0xb1);
        const auto hgfe = _mm_shuffle_epi32 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (hash + 4)), 0x1b);
        auto abef = _mm_alignr_epi8 (dcba, hgfe, 8);
        auto cdgh = _mm_blend_epi16 (hgfe, dcba, 0xf0);

        for (; count > 0; --count, blocks += blockSize)
        {
            const auto abefBefore = abef, cdghBefore = cdgh;
            __m128i words[4];   // W[4i .. 4i+3] of the schedule, kept in words[i % 4]

            for (int i = 0; i < 16; ++i)
            {
                // From i = 4 on, this slot still holds the oldest four words, which the schedule
                // needs as input before they are replaced. For i = 4 it holds W0 to W3; the align
                // picks out W9 to W12, and the last operand supplies W14 and W15.
                auto& w = words[i % 4];

                if (i < 4)
                    w = _mm_shuffle_epi8 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (blocks + 16 * i)), byteSwap);
                else
                    w = _mm_sha256msg2_epu32 (_mm_add_epi32 (_mm_sha256msg1_epu32 (w, words[(i + 1) % 4]),
                                                             _mm_alignr_epi8 (words[(i + 3) % 4], words[(i + 2) % 4], 4)),
                                              words[(i + 3) % 4]);

                // Two rounds with the low two words, two with the high two.
                auto wk = _mm_add_epi32 (w, _mm_load_si128 (reinterpret_cast<const __m128i*> (roundConstants + 4 * i)));
                // The instruction returns the new ABEF, while the old ABEF becomes the new CDGH.
                // So the two variables trade roles here and trade back in the second call, and
                // their names are right again after four rounds. The load of the constants above
                // needs their 16-byte alignment.
                cdgh = _mm_sha256rnds2_epu32 (cdgh, abef, wk);
                // The instruction reads just the low two lanes, so the high two move down.
                wk = _mm_shuffle_epi32 (wk, 0x0e);
                abef = _mm_sha256rnds2_epu32 (abef, cdgh, wk);
            }

            abef = _mm_add_epi32 (abef, abefBefore);
            cdgh = _mm_add_epi32 (cdgh, cdghBefore);
        }

        // Reverses the shuffles made on entry, so that hash again holds A to H in ascending order.
        const auto feba = _mm_shuffle_epi32 (abef, 0x1b);
        const auto hgdc = _mm_shuffle_epi32 (cdgh, 0xb1);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (hash), _mm_blend_epi16 (feba, hgdc, 0xf0));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (hash + 4), _mm_alignr_epi8 (hgdc, feba, 8));
    }
#endif

    std::optional<Sha256Digest> hashStream (juce::InputStream& in, juce::int64 length, CompressBlocks compressBlocks)
    {
        juce::uint32 state[8];
        std::memcpy (state, initialHash, sizeof (state));

        // Room for a chunk behind up to 63 bytes held over, and for the padding's two blocks.
        juce::HeapBlock<juce::uint8> buffer ((size_t) chunkSize + 2 * blockSize);
        size_t held = 0;

        for (auto remaining = length; remaining > 0;)
        {
            const auto got = in.read (buffer + held, (int) juce::jmin ((juce::int64) chunkSize, remaining));

            if (got <= 0)
                return std::nullopt;

            remaining -= got;
            held += (size_t) got;
            // A read may return less than was asked for, so block boundaries are found here: 100
            // bytes held give one block and leave 36, which move to the front for the next read.
            // With fewer than 64 bytes the count is zero and the state stays as it was.
            const auto whole = held / blockSize;
            compressBlocks (state, buffer, whole);
            std::memmove (buffer, buffer + whole * blockSize, held - whole * blockSize);
            held -= whole * blockSize;
        }

        // The padding: 0x80, zeros, and the message's length in bits, big-endian.
        buffer[held++] = 0x80;
        // The 8 length bytes must fit behind the 0x80. A remainder of 55 bytes makes held 56 and
        // fills one block exactly; 56 bytes make it 57 and need a second block.
        const auto padded = held + 8 <= (size_t) blockSize ? (size_t) blockSize : (size_t) 2 * blockSize;
        std::memset (buffer + held, 0, padded - held);
        const auto bits = (juce::uint64) length * 8;

        for (int i = 0; i < 8; ++i)
            buffer[padded - 1 - (size_t) i] = (juce::uint8) (bits >> (8 * i));

        compressBlocks (state, buffer, padded / blockSize);

        Sha256Digest digest;

        // State words go out high byte first: digest[5] is state[1] shifted right by 16.
        for (size_t i = 0; i < digest.size(); ++i)
            digest[i] = (juce::uint8) (state[i / 4] >> (24 - 8 * (i % 4)));

        return digest;
    }
}

bool processorHasShaInstructions()
{
#if VEK_SHA_EXTENSIONS
    // The processor is asked once and the answer kept; C++ makes this initialisation thread-safe.
    static const bool has = []
    {
        unsigned int a = 0, b = 0, c = 0, d = 0;

        if (! __get_cpuid (1, &a, &b, &c, &d))
            return false;

        // Evaluated before the next query, which overwrites the same four variables.
        const auto sse = (c & bit_SSSE3) != 0 && (c & bit_SSE4_1) != 0;
        return sse && __get_cpuid_count (7, 0, &a, &b, &c, &d) && (b & bit_SHA) != 0;
    }();

    return has;
#else
    return false;
#endif
}

std::optional<Sha256Digest> sha256 (juce::InputStream& in, juce::int64 length, bool useProcessorInstructions)
{
    // Rejected here because hashStream would skip its loop and treat a negative length as an empty
    // message. Length zero is valid and gives the hash of no bytes.
    if (length < 0)
        return std::nullopt;

#if VEK_SHA_EXTENSIONS
    if (useProcessorInstructions && processorHasShaInstructions())
        return hashStream (in, length, compressBlocksWithExtensions);
#else
    juce::ignoreUnused (useProcessorInstructions);
#endif

    return hashStream (in, length, compressBlocksPortably);
}

} // namespace vek::app
