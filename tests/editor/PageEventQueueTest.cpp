/*
 * Tests a queue that writes frames into one end of a socket pair while the test decides when the
 * other end is read. Frames that cannot go out yet stay in the queue, and push() reports flowing,
 * waiting, overflowed or broken. A frame pushed with a key replaces a waiting one with the same
 * key; frames without a key keep their order. The tests then read, flush or close the far end and
 * compare the bodies that come out, or are handed back, with the order of the pushes.
 */
#include "FrameSocket.h"
#include "PageEventQueue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using torvel::web::Frame;
using torvel::web::FrameKind;
using torvel::web::PageEventQueue;
using State = PageEventQueue::State;

namespace
{
/** A queue writing into one end of a socket pair, and a reader of the other
    end that reads only when told to. */
struct Pair
{
    // With sendBufferBytes at 0 the system's buffer size stays; a small one makes a large frame go
    // out in pieces.
    explicit Pair (PageEventQueue::Limits limits = {}, int sendBufferBytes = 0)
    {
        int ends[2];
        EXPECT_EQ (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);

        if (sendBufferBytes > 0)
            ::setsockopt (ends[0], SOL_SOCKET, SO_SNDBUF, &sendBufferBytes, sizeof (sendBufferBytes));

        // The destructor closes the reader alone; ends[0] is handed to the queue and not touched
        // here again.
        queue = std::make_unique<PageEventQueue> (ends[0], limits);
        reader = ends[1];
        ::fcntl (reader, F_SETFL, O_NONBLOCK);
    }

    ~Pair()
    {
        if (reader >= 0)
            ::close (reader);
    }

    /** The bodies of the whole frames the reader can read now. */
    std::vector<std::string> read()
    {
        std::vector<std::string> bodies;

        // The decoder outlives this call, so a frame cut off between two reads is completed by a
        // later one.
        while (torvel::web::readFrames (reader, decoder, [&] (const Frame& frame) { bodies.push_back (frame.body); })
                   == torvel::web::SocketRead::open
               && hasMore()) {}

        return bodies;
    }

    /** Reads and flushes by turns until the queue has written everything. */
    std::vector<std::string> drain()
    {
        std::vector<std::string> bodies;

        for (int round = 0; round < 10000; ++round)
        {
            for (auto& body : read())
                bodies.push_back (std::move (body));

            // flush() may just have moved the last bytes into the socket, so flowing alone does
            // not end the loop: those bytes must be read too. A queue that never empties runs out
            // of rounds instead of hanging the test.
            if (queue->flush() == State::flowing && ! hasMore())
                break;
        }

        return bodies;
    }

    bool hasMore() const
    {
        char byte;
        // MSG_PEEK leaves the byte for the decoder; an empty socket (-1) and a closed one (0) both
        // count as nothing more.
        return ::recv (reader, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

    State push (const std::string& body, const std::string& key = {})
    {
        return queue->push ({ FrameKind::pageEvent, 0, body }, key);
    }

    std::unique_ptr<PageEventQueue> queue;
    int reader = -1;
    torvel::web::FrameDecoder decoder;
};

const std::string meters = "meters";
} // namespace

TEST (PageEventQueue, NewestOnlyFramesCollapseWhileOtherFramesKeepTheirOrder)
{
    Pair pair;

    // The reader sleeps: the first meter frame is written, later ones wait and
    // replace one another; other frames go on while little is unread.
    EXPECT_EQ (pair.push ("m1", meters), State::flowing);
    EXPECT_EQ (pair.push ("s1"), State::flowing);
    EXPECT_EQ (pair.push ("m2", meters), State::waiting);
    EXPECT_EQ (pair.push ("s2"), State::waiting);   // behind m2, in order
    EXPECT_EQ (pair.push ("m3", meters), State::waiting); // m2 goes; s2 is written, m3 waits
    EXPECT_EQ (pair.queue->numWaiting(), 1u);

    EXPECT_EQ (pair.drain(), (std::vector<std::string> { "m1", "s1", "s2", "m3" }));
}

TEST (PageEventQueue, AReaderThatStopsFindsOneStaleMeterFrameAtMostWhenItGoesOn)
{
    Pair pair;

    for (int i = 0; i < 3000; ++i)
        ASSERT_NE (pair.push ("m" + std::to_string (i), meters), State::overflowed);

    // m0 went out at once; m1 to m2998 each gave way to the next, so m2999 alone is left.
    EXPECT_EQ (pair.queue->numWaiting(), 1u);
    EXPECT_EQ (pair.read(), (std::vector<std::string> { "m0" }));
    EXPECT_EQ (pair.queue->flush(), State::flowing);
    EXPECT_EQ (pair.read(), (std::vector<std::string> { "m2999" }));
}

TEST (PageEventQueue, WhatWaitsIsBoundedAndKeptInOrderPastTheBound)
{
    PageEventQueue::Limits limits;
    limits.waitingFrames = 10;
    limits.unreadBytes = 8 * 1024;
    Pair pair (limits);
    const std::string filler (1000, 'x');

    int pushed = 0;
    State state = State::flowing;

    // pushed also counts the frame that overflows, because the queue keeps it and drain() must
    // return it.
    while (state != State::overflowed && pushed < 1000)
        state = pair.push (std::to_string (pushed++) + filler);

    ASSERT_EQ (state, State::overflowed);
    EXPECT_EQ (pair.queue->numWaiting(), 11u) << "overflows with one frame past the bound";

    // Nothing is lost or reordered, whatever happens to the reader next.
    auto bodies = pair.drain();
    ASSERT_EQ ((int) bodies.size(), pushed);

    for (int i = 0; i < pushed; ++i)
        ASSERT_EQ (bodies[(size_t) i], std::to_string (i) + filler);
}

TEST (PageEventQueue, AFrameHalfWrittenIsFinishedBeforeTheNext)
{
    Pair pair ({}, 4096);
    const std::string big (1 << 20, 'b');

    EXPECT_EQ (pair.push (big), State::waiting) << "a socket this small takes a megabyte in pieces";
    EXPECT_EQ (pair.push ("after"), State::waiting);
    EXPECT_EQ (pair.push ("m", meters), State::waiting);

    EXPECT_EQ (pair.drain(), (std::vector<std::string> { big, "after", "m" }));
}

TEST (PageEventQueue, ABrokenSocketHandsBackEveryFrameNotWrittenInFullInOrder)
{
    Pair pair ({}, 4096);
    const std::string big (1 << 20, 'b');

    EXPECT_EQ (pair.push ("whole"), State::flowing);
    EXPECT_EQ (pair.push (big), State::waiting);
    EXPECT_EQ (pair.push ("next"), State::waiting);

    ::close (pair.reader);
    // Keeps the destructor from closing the same descriptor number a second time.
    pair.reader = -1;

    EXPECT_EQ (pair.push ("last"), State::broken);
    EXPECT_EQ (pair.queue->flush(), State::broken);

    std::vector<std::string> bodies;

    for (auto& frame : pair.queue->takeUnwritten())
        bodies.push_back (frame.body);

    // "whole" was written in full, so it does not come back although nobody read it; big was only
    // begun and comes back entire. "last" was kept even though its push met the broken socket.
    EXPECT_EQ (bodies, (std::vector<std::string> { big, "next", "last" }));
    EXPECT_EQ (pair.queue->numWaiting(), 0u);
}
