#pragma once

#include <juce_events/juce_events.h>

namespace torvel::x11
{

/** Hands X events that already wait in Xlib's own queue to the framework's X
    handler.

    The framework's Linux loop runs its X handler only when the display's
    socket turns readable. Many other X calls on the message thread (the
    framework's focus check reading the window's state, a pointer query, a
    paint's completion check) read whatever the server has sent into Xlib's
    queue as a side effect. An event read that way, a window manager's close
    request among them, is then left there until something new arrives on the
    socket, which on an idle window may be never. This timer looks into the
    queue about once a frame and lets the framework's own handler dispatch
    what it finds. Where there is no X display it does nothing.

    Every window that can sit idle owns one, or calls dispatchQueuedEvents()
    from a timer it runs anyway (the editor, from its push timer), which saves
    the wake-ups of a timer of its own. Several at once are harmless: each runs
    on the message thread and only dispatches what waits in the queue, so
    whichever comes first empties it and the others find nothing.
*/
class QueuedXEventPump : private juce::Timer
{
public:
    QueuedXEventPump();
    ~QueuedXEventPump() override;

    /** Dispatches the events that wait in Xlib's queue; true if there were any.
        Message thread only. */
    static bool dispatchQueuedEvents();

    static constexpr int intervalMs = 20;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (QueuedXEventPump)
};

} // namespace torvel::x11
