#include "HelperChannel.h"
#include "PageEventQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

using torvel::web::Frame;
using torvel::web::FrameKind;
using torvel::web::HelperChannel;
using torvel::web::PageEventQueue;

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

/** Runs the message loop until done() or 10 s have passed; done()'s last answer. */
template <typename Condition>
bool pumpUntil (Condition&& done)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    while (! done() && juce::Time::getMillisecondCounter() < deadline)
        pumpMessages (1);

    return done();
}

/** The stub's page messages, and how often its end was reported. */
struct StubOutput
{
    std::string held;
    std::vector<std::string> messages;
    int ends = 0;

    HelperChannel::FrameHandler frames()
    {
        return [this] (const Frame& frame)
        {
            if (frame.kind == FrameKind::plugReady)
                held = frame.body;
            else if (frame.kind == FrameKind::pageMessage && frame.body.find_first_not_of ("0123456789") != std::string::npos)
                messages.push_back (frame.body);
        };
    }

    HelperChannel::EndHandler end() { return [this] { ++ends; }; }

    bool saw (const std::string& message) const
    {
        return std::find (messages.begin(), messages.end(), message) != messages.end();
    }
};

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
        }, [received] { ++received->afterClose; });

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

TEST (HelperChannel, TheHelperHoldsTheChannelAloneAndEventsArriveWholeInOrderOnTheSocketOfferedLast)
{
    StubOutput stub;
    HelperChannel channel (stub.frames(), stub.end());
    ASSERT_TRUE (channel.start (helperStub));

    // The first socket offered is replaced before anything is written on it.
    const int first = channel.offerEventSocket();
    ASSERT_GE (first, 0);
    PageEventQueue replaced (first);
    PageEventQueue queue (channel.offerEventSocket());

    ASSERT_TRUE (pumpUntil ([&] { return stub.messages.size() >= 2; }));
    EXPECT_EQ (stub.held, "3") << "the channel as descriptor 3, nothing else";
    EXPECT_EQ (stub.messages, (std::vector<std::string> { "event socket, close-on-exec", "event socket, close-on-exec" }));

    const int count = 300;
    // Bodies of many sizes, so that frames straddle the socket's reads.
    const auto eventBody = [] (int i) { return std::string ("tick\0", 5) + std::string ((std::size_t) (i * 37 % 2000), 'x') + std::to_string (i); };

    for (int i = 0; i < count; ++i)
        ASSERT_NE (queue.push ({ FrameKind::pageEvent, 0, eventBody (i) }), PageEventQueue::State::broken);

    ASSERT_TRUE (pumpUntil ([&] { return queue.flush() == PageEventQueue::State::flowing && (int) stub.messages.size() >= 2 + count; }));
    ASSERT_EQ ((int) stub.messages.size(), 2 + count);

    for (int i = 0; i < count; ++i)
        ASSERT_EQ (stub.messages[(size_t) i + 2], eventBody (i));

    // Nobody reads the replaced socket any more.
    EXPECT_EQ (replaced.push ({ FrameKind::pageEvent, 0, "late" }), PageEventQueue::State::broken);
    EXPECT_EQ (stub.ends, 0);
}

TEST (HelperChannel, AnEventSocketItsReaderClosedBreaksAtOnceAndKeepsWhatItCouldNotWrite)
{
    StubOutput stub;
    HelperChannel channel (stub.frames(), stub.end());
    ASSERT_TRUE (channel.start (helperStub));
    PageEventQueue queue (channel.offerEventSocket());

    ASSERT_EQ (queue.push ({ FrameKind::pageEvent, 0, "close" }), PageEventQueue::State::flowing);
    ASSERT_TRUE (pumpUntil ([&] { return stub.saw ("close"); }));

    const auto before = juce::Time::getMillisecondCounter();
    EXPECT_EQ (queue.push ({ FrameKind::pageEvent, 0, "nobody reads this" }), PageEventQueue::State::broken);
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, 1000u);
    const auto unwritten = queue.takeUnwritten();
    ASSERT_EQ (unwritten.size(), 1u);
    EXPECT_EQ (unwritten[0].body, "nobody reads this");
    EXPECT_TRUE (channel.isOpen());
}

TEST (HelperChannel, AHelperThatEndsIsReportedOnceReapedAndStartsAgain)
{
    StubOutput stub;
    HelperChannel channel (stub.frames(), stub.end());
    ASSERT_TRUE (channel.start (helperStub));
    const auto firstHelper = channel.processId();
    ASSERT_GT (firstHelper, 0);

    channel.send ({ FrameKind::evaluate, 0, "exit" });
    ASSERT_TRUE (pumpUntil ([&] { return stub.ends > 0; }));
    pumpMessages (50);
    EXPECT_EQ (stub.ends, 1);

    // Reaped at once: no zombie is left, and the process is no child any more.
    const auto before = juce::Time::getMillisecondCounter();
    channel.stop();
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, 400u) << "an ended helper is reaped without waiting";
    EXPECT_EQ (::waitpid (firstHelper, nullptr, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD);
    EXPECT_FALSE (channel.isOpen());

    stub.held.clear();
    ASSERT_TRUE (channel.start (helperStub));
    EXPECT_NE (channel.processId(), firstHelper);
    ASSERT_TRUE (pumpUntil ([&] { return stub.held == "3"; }));
    EXPECT_EQ (stub.ends, 1);
}

TEST (HelperChannel, MissingProgramLeavesTheChannelClosed)
{
    HelperChannel channel ([] (const Frame&) {}, [] {});

    EXPECT_FALSE (channel.start (helperStub.getSiblingFile ("no-such-helper")));
    EXPECT_FALSE (channel.isOpen());
    channel.send ({ FrameKind::navigate, 0, "about:blank" }); // does nothing once closed
    EXPECT_EQ (channel.offerEventSocket(), -1);
}
