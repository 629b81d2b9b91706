#include "HelperChannel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using torvel::web::Frame;
using torvel::web::FrameKind;
using torvel::web::HelperChannel;

namespace
{
const juce::File helperStub { TORVEL_HELPER_STUB };

/** What one channel's handler saw, kept beyond the channel's life. */
struct Received
{
    std::vector<std::string> messages;
    bool plugReady = false;
    bool closed = false;
    int afterClose = 0;
};

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Opens a channel to the stub, lets `waitForFrames` frames in (0: none, the
    helper has not answered yet), closes it, then checks that nothing reaches
    the closed channel's handler and that the handler itself is gone. */
void openAndClose (std::size_t waitForFrames)
{
    auto received = std::make_shared<Received>();

    {
        HelperChannel channel ([received] (const Frame& frame)
        {
            if (received->closed)
                ++received->afterClose;
            else if (frame.kind == FrameKind::plugReady)
                received->plugReady = true;
            else if (frame.kind == FrameKind::pageMessage)
                received->messages.push_back (frame.body);
        });

        ASSERT_TRUE (channel.start (helperStub));
        ASSERT_TRUE (channel.isOpen());

        const auto deadline = juce::Time::getMillisecondCounter() + 10000;

        while (received->messages.size() + (received->plugReady ? 1 : 0) < waitForFrames
               && juce::Time::getMillisecondCounter() < deadline)
            pumpMessages (1);

        ASSERT_GE (received->messages.size() + (received->plugReady ? 1 : 0), waitForFrames);
    }

    received->closed = true;
    EXPECT_EQ (received.use_count(), 1) << "the closed channel still holds its handler";

    pumpMessages (5);
    EXPECT_EQ (received->afterClose, 0);

    // Whatever arrived before the close came whole and in order.
    for (std::size_t i = 0; i < received->messages.size(); ++i)
        ASSERT_EQ (received->messages[i], std::to_string (i));
}
} // namespace

//==============================================================================
TEST (HelperChannel, OpensAndClosesInQuickSuccessionAtAnyPointOfTheHelpersAnswer)
{
    ASSERT_TRUE (helperStub.existsAsFile()) << helperStub.getFullPathName();

    // Closed before the helper has answered, just after its first frame, and
    // in the middle of its burst of messages.
    for (const std::size_t waitForFrames : { 0u, 1u, 50u })
        for (int round = 0; round < 25; ++round)
        {
            SCOPED_TRACE ("closed after " + std::to_string (waitForFrames) + " frames, round " + std::to_string (round));
            openAndClose (waitForFrames);

            if (::testing::Test::HasFatalFailure())
                return;
        }
}

TEST (HelperChannel, TheHelperHoldsTheChannelAndTheEventSocketAloneAndEventsArriveWholeInOrder)
{
    std::string held;
    std::vector<std::string> events;
    HelperChannel channel ([&] (const Frame& frame)
    {
        if (frame.kind == FrameKind::plugReady)
            held = frame.body;
        else if (frame.kind == FrameKind::pageMessage && frame.body.rfind ("tick", 0) == 0)
            events.push_back (frame.body);
    });

    ASSERT_TRUE (channel.start (helperStub));
    const int count = 300;
    // Bodies of many sizes, so that frames straddle the socket's reads.
    const auto eventBody = [] (int i) { return std::string ("tick\0", 5) + std::string ((std::size_t) (i * 37 % 2000), 'x') + std::to_string (i); };

    for (int i = 0; i < count; ++i)
        ASSERT_TRUE (channel.sendOnEventSocket ({ FrameKind::pageEvent, 0, eventBody (i) }));

    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    while ((int) events.size() < count && juce::Time::getMillisecondCounter() < deadline)
        pumpMessages (1);

    EXPECT_EQ (held, "3 4") << "the channel as descriptor 3, the event socket as 4, nothing else";
    ASSERT_EQ ((int) events.size(), count);

    for (int i = 0; i < count; ++i)
        ASSERT_EQ (events[(size_t) i], eventBody (i));

    // Closed for good: events then go the other way, and the channel still works.
    channel.closeEventSocket();
    EXPECT_FALSE (channel.sendOnEventSocket ({ FrameKind::pageEvent, 0, "late" }));
    EXPECT_TRUE (channel.isOpen());
}

TEST (HelperChannel, AnEventSocketItsReaderClosedFailsAtOnceAndStaysClosed)
{
    bool readerClosed = false;
    HelperChannel channel ([&] (const Frame& frame) { readerClosed = readerClosed || frame.body == "close"; });

    ASSERT_TRUE (channel.start (helperStub));
    ASSERT_TRUE (channel.sendOnEventSocket ({ FrameKind::pageEvent, 0, "close" }));

    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    while (! readerClosed && juce::Time::getMillisecondCounter() < deadline)
        pumpMessages (1);

    ASSERT_TRUE (readerClosed);
    const auto before = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (channel.sendOnEventSocket ({ FrameKind::pageEvent, 0, "nobody reads this" }));
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, 3000u) << "not after the 5 s send time limit";
    EXPECT_FALSE (channel.sendOnEventSocket ({ FrameKind::pageEvent, 0, "nor this" }));
    EXPECT_TRUE (channel.isOpen());
}

TEST (HelperChannel, MissingProgramLeavesTheChannelClosed)
{
    HelperChannel channel ([] (const Frame&) {});

    EXPECT_FALSE (channel.start (helperStub.getSiblingFile ("no-such-helper")));
    EXPECT_FALSE (channel.isOpen());
    channel.send ({ FrameKind::navigate, 0, "about:blank" }); // does nothing once closed
    EXPECT_FALSE (channel.sendOnEventSocket ({ FrameKind::pageEvent, 0, "x" }));
}
