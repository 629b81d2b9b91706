#include "FrameSocket.h"
#include "PageEventRoute.h"
#include "RestartLimit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

using torvel::web::PageEventRoute;
using torvel::web::RestartLimit;

namespace
{
/** A route whose scripts are collected and whose event socket's far end the
    test reads, as the page's web process would. */
struct Route
{
    Route()
        : route ([this] (const juce::String& script) { scripts.add (script); }, [this] { ++hungPages; })
    {
    }

    ~Route()
    {
        if (page >= 0)
            ::close (page);
    }

    /** Offers a new socket and has the page take it. */
    void connectPage (int sendBufferBytes = 0)
    {
        int ends[2];
        ASSERT_EQ (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);

        if (sendBufferBytes > 0)
            ::setsockopt (ends[0], SOL_SOCKET, SO_SNDBUF, &sendBufferBytes, sizeof (sendBufferBytes));

        if (page >= 0)
            ::close (page);

        page = ends[1];
        ::fcntl (page, F_SETFL, O_NONBLOCK);
        route.offer (ends[0]);
        route.connect();
    }

    /** The payloads of the events the page can read now. */
    juce::StringArray read()
    {
        juce::StringArray payloads;

        while (torvel::web::readFrames (page, decoder, [&] (const torvel::web::Frame& frame)
               {
                   if (const auto parts = torvel::web::splitBody (frame.body))
                       payloads.add (juce::String (std::string (parts->second)));
               }) == torvel::web::SocketRead::open
               && hasMore()) {}

        return payloads;
    }

    bool hasMore() const
    {
        char byte;
        return ::recv (page, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

    void send (int value, bool newestOnly = false)
    {
        route.send (newestOnly ? "meters" : "state", juce::String (value), newestOnly);
    }

    juce::StringArray scripts;
    int hungPages = 0;
    int page = -1;
    torvel::web::FrameDecoder decoder;
    PageEventRoute route;
};

juce::String scriptFor (const juce::String& eventId, const juce::String& jsonText)
{
    return "window.__JUCE__.backend.emitByBackend (\"" + eventId + "\", \"" + jsonText + "\");";
}

juce::String scriptFor (const juce::String& eventId, int value)
{
    return scriptFor (eventId, juce::String (value));
}
} // namespace

TEST (PageEventRoute, EventsTakeTheScriptsUntilThePageReadsItsSocket)
{
    Route r;
    r.send (1);
    EXPECT_FALSE (r.route.isStraight());
    EXPECT_EQ (r.scripts, juce::StringArray ({ scriptFor ("state", 1) }));

    r.connectPage();
    r.send (2);
    EXPECT_TRUE (r.route.isStraight());
    EXPECT_EQ (r.read(), juce::StringArray ({ "2" }));
    EXPECT_EQ (r.scripts.size(), 1);
}

TEST (PageEventRoute, AfterTheSocketBreaksWhatItNeverTookGoesFirstInOrderAndNothingOvertakesIt)
{
    Route r;
    r.connectPage (4096);
    // More than the socket takes at once: begun, not finished.
    const auto big = juce::String::repeatedString ("7", 1 << 20);

    r.send (1);
    r.route.send ("state", big, false);
    r.send (3);
    r.send (4, true);
    EXPECT_EQ (r.read(), juce::StringArray ({ "1" }));

    // The page's web process goes: its socket breaks on the next write.
    ::close (r.page);
    r.page = -1;
    r.send (5);

    EXPECT_FALSE (r.route.isStraight());
    ASSERT_EQ (r.scripts.size(), 4);
    EXPECT_EQ (r.scripts[0], scriptFor ("state", big));
    EXPECT_EQ (r.scripts[1], scriptFor ("state", 3));
    EXPECT_EQ (r.scripts[2], scriptFor ("meters", 4));
    EXPECT_EQ (r.scripts[3], scriptFor ("state", 5));

    r.send (6);
    EXPECT_EQ (r.scripts[4], scriptFor ("state", 6));
}

TEST (PageEventRoute, APageThatLetsTheQueueOverflowIsEndedOnceAndHearsNothingMore)
{
    Route r;
    r.connectPage();
    const auto filler = juce::String::repeatedString ("x", 4000);

    // A page that never reads: past the socket's share and the queue's bound.
    for (int i = 0; i < 2000 && r.hungPages == 0; ++i)
        r.route.send ("state", filler + juce::String (i), false);

    EXPECT_EQ (r.hungPages, 1);
    EXPECT_FALSE (r.route.isStraight());

    for (int i = 0; i < 10; ++i)
        r.send (i);

    EXPECT_EQ (r.hungPages, 1);
    EXPECT_TRUE (r.scripts.isEmpty()) << "nothing goes to a page that is being ended";

    // Its process ended: the next page hears everything again.
    r.route.dropPage();
    r.send (42);
    EXPECT_EQ (r.scripts, juce::StringArray ({ scriptFor ("state", 42) }));
}

TEST (PageEventRoute, FramesThatWaitAreWrittenByTheRetryTimerOnceThePageReads)
{
    Route r;
    r.connectPage();
    r.send (1, true);
    r.send (2, true);   // waits: the page has not taken the first yet
    EXPECT_EQ (r.read(), juce::StringArray ({ "1" }));

    juce::StringArray later;
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    while (later.isEmpty() && juce::Time::getMillisecondCounter() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (PageEventRoute::retryMs);
        later.addArray (r.read());
    }

    EXPECT_EQ (later, juce::StringArray ({ "2" }));
}

TEST (RestartLimit, AllowsSoManyRestartsInAnyWindow)
{
    struct Case
    {
        std::vector<double> times;
        std::vector<bool> allowed;
    };

    // Three a minute: the fourth within a minute of the first is refused, and
    // a refused one does not count.
    const Case cases[] = {
        { { 0, 1, 2, 3 }, { true, true, true, false } },
        { { 0, 1, 2, 59.9, 60 }, { true, true, true, false, true } },
        { { 0, 30, 59, 89, 100, 118.9, 119 }, { true, true, true, true, true, false, true } },
    };

    for (const auto& c : cases)
    {
        RestartLimit limit (3, 60.0);

        for (std::size_t i = 0; i < c.times.size(); ++i)
            EXPECT_EQ (limit.allow (c.times[i]), c.allowed[i]) << "restart " << i << " at " << c.times[i] << " s";
    }
}
