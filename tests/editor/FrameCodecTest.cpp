/*
 * Checks that frames written by encodeFrame() come back from FrameDecoder with the same kind, id
 * and body, however the byte stream is cut. Bytes go in through append(), and next() then hands
 * out at most one frame per call, so one append may need several calls or give no frame yet. The
 * last test gives sizes that no frame can have, after which the decoder must stay failed.
 */
#include "FrameCodec.h"

#include <gtest/gtest.h>

#include <vector>

using torvel::web::Frame;
using torvel::web::FrameDecoder;
using torvel::web::FrameKind;

namespace
{
std::vector<Frame> sampleFrames()
{
    std::string binary;

    // 7 is odd, so the bytes run through all 256 values, with a zero at i = 0, 256, 512 and so on.
    // 70000 also exceeds the largest fixed chunk below, 65536.
    for (int i = 0; i < 70000; ++i)
        binary.push_back (static_cast<char> (i * 7)); // holds zero bytes, larger than one read

    // The explicit length 10 keeps the zero byte after "text/html", where a plain literal would
    // end before it.
    return {
        { FrameKind::configure, 0, "window.x = 1;" },
        { FrameKind::resourceFound, 0xfffffffeu, std::string ("text/html\0", 10) + binary },
        { FrameKind::quit, 0, {} },
        { FrameKind::pageMessage, 42, "{\"eventId\":\"\xc3\xa9\"}" },
    };
}

void expectSameFrames (const std::vector<Frame>& expected, const std::vector<Frame>& actual)
{
    // A wrong count returns here, before the loop could index past the end of actual.
    ASSERT_EQ (expected.size(), actual.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (expected[i].kind, actual[i].kind) << "frame " << i;
        EXPECT_EQ (expected[i].id, actual[i].id) << "frame " << i;
        // Compared as a bool, so that a mismatch does not print two bodies of 70,000 bytes.
        EXPECT_TRUE (expected[i].body == actual[i].body) << "frame " << i;
    }
}
}

TEST (FrameCodec, FramesSurviveAnySplitOfTheStream)
{
    const auto frames = sampleFrames();
    std::string stream;

    for (const auto& frame : frames)
        stream += torvel::web::encodeFrame (frame);

    for (const size_t chunk : { size_t { 1 }, size_t { 3 }, size_t { 4 }, size_t { 5 }, size_t { 9 },
                                size_t { 4096 }, size_t { 65536 }, stream.size() })
    {
        FrameDecoder decoder;
        std::vector<Frame> decoded;

        for (size_t offset = 0; offset < stream.size(); offset += chunk)
        {
            decoder.append (stream.data() + offset, std::min (chunk, stream.size() - offset));

            // Drains the decoder after each append: when the chunk is the whole stream, one append
            // brings four frames.
            while (auto frame = decoder.next())
                decoded.push_back (*frame);
        }

        SCOPED_TRACE ("chunk " + std::to_string (chunk));
        EXPECT_FALSE (decoder.hasFailed());
        expectSameFrames (frames, decoded);
    }
}

TEST (FrameCodec, IncompleteFrameWaitsForTheRest)
{
    const auto bytes = torvel::web::encodeFrame ({ FrameKind::navigate, 7, "juce://juce.backend/index.html" });
    FrameDecoder decoder;
    decoder.append (bytes.data(), bytes.size() - 1);
    EXPECT_FALSE (decoder.next().has_value());

    decoder.append (bytes.data() + bytes.size() - 1, 1);
    const auto frame = decoder.next();
    ASSERT_TRUE (frame.has_value());
    EXPECT_EQ (frame->body, "juce://juce.backend/index.html");
    EXPECT_FALSE (decoder.next().has_value());
}

TEST (FrameCodec, ImpossibleSizeStopsTheDecoderForGood)
{
    for (const std::string header : { std::string ("\x04\0\0\0", 4), std::string ("\xff\xff\xff\xff", 4) })
    {
        FrameDecoder decoder;
        decoder.append (header);
        // A good frame follows the bad size, so the empty answer below is not merely a wait for
        // more bytes.
        decoder.append (torvel::web::encodeFrame ({ FrameKind::quit, 0, {} }));

        EXPECT_FALSE (decoder.next().has_value());
        EXPECT_TRUE (decoder.hasFailed());
        decoder.append (torvel::web::encodeFrame ({ FrameKind::quit, 0, {} }));
        EXPECT_FALSE (decoder.next().has_value());
    }
}
