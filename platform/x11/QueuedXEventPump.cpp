// The framework's X declarations (its display singleton and the symbols it
// loads from libX11) are only visible with its X headers, which this file alone
// includes: X11's macros stay out of the program that uses it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "QueuedXEventPump.h"

#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace torvel::x11
{

QueuedXEventPump::QueuedXEventPump()
{
    startTimer (intervalMs);
}

QueuedXEventPump::~QueuedXEventPump()
{
    stopTimer();
}

void QueuedXEventPump::timerCallback()
{
    dispatchQueuedEvents();
}

bool QueuedXEventPump::dispatchQueuedEvents()
{
   #if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return false;

    auto* display = windowSystem->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    int connection = -1;

    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;

        // QueuedAfterReading also takes in events the connection library has
        // already read off the socket but not yet handed to Xlib's queue; it
        // never blocks.
        if (x11->xEventsQueued (display, QueuedAfterReading) <= 0)
            return false;

        connection = x11->xConnectionNumber (display);
    }

    // The handler the loop would have run for a readable socket: it dispatches
    // every queued event exactly as if it had just arrived.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
    return true;
   #else
    return false;
   #endif
}

} // namespace torvel::x11
