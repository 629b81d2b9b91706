#pragma once

#include "PageEventQueue.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace torvel::web
{

/** The road the page's events take. While the page's web process reads the
    event socket offered last, straight there through a PageEventQueue, which
    never waits for it: frames it cannot take yet wait there and are written
    on every send and on a short timer until none waits. Otherwise, and once
    that socket fails, as scripts through the helper; the frames not yet
    written go that way first, in order, and nothing written on the socket is
    read after them (its reader is gone).

    A web process that lets the queue overflow is taken as hung: the route
    drops every event until dropPage() and asks its owner to end that process
    (its successor starts from the processor's state, as any new page does).

    Message thread only. */
class PageEventRoute : private juce::Timer
{
public:
    using ScriptSender = std::function<void (const juce::String& script)>;

    PageEventRoute (ScriptSender sendScript, std::function<void()> endHungPage);
    ~PageEventRoute() override;

    /** A socket the helper hands to the next web process that asks; the route
        owns it (-1: none). Replaces any socket offered or read before. */
    void offer (int socket);

    /** The page's web process reads the socket offered last from now on. */
    void connect();

    /** The page's web process has ended: its socket, and every frame that
        waits for it, goes. Events take the scripts until connect(). */
    void dropPage();

    /** Sends one event. A newest-only event that waits for the reader is
        dropped when the next one with its id comes. */
    void send (const juce::String& eventId, const juce::String& jsonText, bool newestOnly);

    /** True while events go straight to the page's web process. */
    bool isStraight() const noexcept { return queue != nullptr; }

    /** How often frames that wait are tried again. */
    static constexpr int retryMs = 15;

private:
    void timerCallback() override;
    void settle (PageEventQueue::State state);
    void sendAsScript (const Frame& frame);

    ScriptSender sendScript;
    std::function<void()> endHungPage;
    int offered = -1;
    std::unique_ptr<PageEventQueue> queue;
    bool hung = false;
};

} // namespace torvel::web
