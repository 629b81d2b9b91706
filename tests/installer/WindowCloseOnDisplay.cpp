// The installer's window on a real (virtual) X display: a close request that
// another X call on the message thread has already read off the socket must
// still reach the window. The framework's loop runs its X handler only when
// the socket turns readable, so such a request would otherwise wait for the
// next X event, which on an idle window never comes.
#include "InstallerApplication.h"

#include <gtest/gtest.h>

// X11 defines macros (None, Bool) that clash with the test framework: last.
#include "X11CloseRequest.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace vek::app
{
namespace
{

class CountingWindow : public InstallerApplication::Window
{
public:
    CountingWindow() : Window ("Quillon Installer") {}
    void closeButtonPressed() override  { ++closeRequests; }

    int closeRequests = 0;
};

/** Sanitizer build trees run programs several times slower and say by how much. */
int scaled (int milliseconds)
{
    const char* factor = std::getenv ("TORVEL_TIME_SCALE");
    return milliseconds * std::max (1, factor != nullptr ? std::atoi (factor) : 1);
}

bool runLoopUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) scaled (timeoutMs);

    while (! condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return condition();
}

void runLoopFor (int milliseconds)
{
    runLoopUntil ([] { return false; }, milliseconds);
}

/** Sends the close request from a connection of its own, as a window manager would. */
void requestCloseFromOutside (::Window window)
{
    Display* manager = XOpenDisplay (nullptr);
    ASSERT_NE (manager, nullptr);
    EXPECT_TRUE (sendCloseRequest (manager, window));
    XCloseDisplay (manager);
}

TEST (InstallerWindowOnDisplay, ACloseReadOffTheSocketByAnotherXCallIsStillHandled)
{
    CountingWindow window;
    ASSERT_TRUE (runLoopUntil ([&] { return window.isShowing(); }, 5000));

    // Let the first paints and their completions go by, so the connection is idle.
    runLoopFor (500);
    ASSERT_EQ (window.closeRequests, 0);

    requestCloseFromOutside ((::Window) (juce::pointer_sized_uint) window.getWindowHandle());

    // A round trip on the framework's connection (here the minimised-state
    // query the framework's focus check also makes) reads the request into
    // Xlib's queue before the loop's poll can see it.
    ASSERT_FALSE (window.isMinimised());

    EXPECT_TRUE (runLoopUntil ([&] { return window.closeRequests > 0; }, 2000));
    runLoopFor (100);
    EXPECT_EQ (window.closeRequests, 1);
}

TEST (InstallerWindowOnDisplay, ACloseOnAnIdleWindowIsHandledOnce)
{
    CountingWindow window;
    ASSERT_TRUE (runLoopUntil ([&] { return window.isShowing(); }, 5000));
    runLoopFor (300);

    requestCloseFromOutside ((::Window) (juce::pointer_sized_uint) window.getWindowHandle());

    EXPECT_TRUE (runLoopUntil ([&] { return window.closeRequests > 0; }, 2000));
    runLoopFor (100);
    EXPECT_EQ (window.closeRequests, 1);
}

} // namespace
} // namespace vek::app

int main (int argc, char** argv)
{
    // The display has no window manager: this connection creates the atoms of
    // the close protocol and the window state and keeps them alive, as a window
    // manager would (the framework only looks them up, and a display without
    // clients forgets them).
    Display* manager = XOpenDisplay (nullptr);

    if (manager == nullptr)
        return 1;

    for (const char* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE" })
        XInternAtom (manager, name, False);

    XSync (manager, False);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    XCloseDisplay (manager);
    return result;
}
