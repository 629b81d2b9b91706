/*
 * Each event becomes one frame, which goes to the queue while there is one and otherwise out as a
 * script. The queue's answer, after a send or a timer tick, decides in one place whether to retry,
 * give up a hung page or fall back to scripts. A socket must be offered before it can be
 * connected.
 */
#include "PageEventRoute.h"

#include "PageScript.h"

#include <unistd.h>

namespace torvel::web
{

PageEventRoute::PageEventRoute (ScriptSender scriptSender, std::function<void()> endHung)
    : sendScript (std::move (scriptSender)), endHungPage (std::move (endHung))
{
}

PageEventRoute::~PageEventRoute()
{
    stopTimer();
    offer (-1);
}

void PageEventRoute::offer (int socket)
{
    // Only a socket no queue has taken yet is closed here; a connected one belongs to its queue.
    if (offered >= 0)
        ::close (offered);

    offered = socket;
}

void PageEventRoute::connect()
{
    if (offered < 0)
        return;

    stopTimer();
    queue = std::make_unique<PageEventQueue> (offered);
    // The queue closes this socket from now on, so a later offer must not close the same number
    // again.
    offered = -1;
    hung = false;
}

void PageEventRoute::dropPage()
{
    stopTimer();
    queue.reset();
    hung = false;
}

void PageEventRoute::send (const juce::String& eventId, const juce::String& jsonText, bool newestOnly)
{
    if (hung)
        return;

    const auto id = eventId.toStdString();
    Frame frame { FrameKind::pageEvent, 0, joinBody (id, jsonText.toStdString()) };

    if (queue == nullptr)
    {
        sendAsScript (frame);
        return;
    }

    settle (queue->push (std::move (frame), newestOnly ? id : std::string()));
}

void PageEventRoute::timerCallback()
{
    if (queue != nullptr)
        settle (queue->flush());
    else
        stopTimer();
}

void PageEventRoute::settle (PageEventQueue::State state)
{
    switch (state)
    {
        case PageEventQueue::State::flowing:
            stopTimer();
            break;

        case PageEventQueue::State::waiting:
            // Starting a running timer resets its countdown, so sends every 10 ms would keep the
            // 15 ms tick from ever coming.
            if (! isTimerRunning())
                startTimer (retryMs);
            break;

        case PageEventQueue::State::overflowed:
            dropPage();
            // Set after dropPage(), which clears it.
            hung = true;
            endHungPage();
            break;

        case PageEventQueue::State::broken:
        {
            // Its reader is gone: what it never got goes the other way, first.
            const auto unwritten = queue->takeUnwritten();
            // This destroys the queue, so the unwritten frames are taken out beforehand.
            dropPage();

            for (const auto& frame : unwritten)
                sendAsScript (frame);

            break;
        }
    }
}

void PageEventRoute::sendAsScript (const Frame& frame)
{
    if (const auto parts = splitBody (frame.body))
        sendScript (PageScript::emitJsonScript (juce::String::fromUTF8 (parts->first.data(), (int) parts->first.size()),
                                                juce::String::fromUTF8 (parts->second.data(), (int) parts->second.size())));
}

} // namespace torvel::web
