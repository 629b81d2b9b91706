#pragma once

#include "QueuedXEventPump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vek::app
{

/** The installer program: with "--verify-payload" or "--install" it works as a
    console tool, prints its report and quits with an exit code; with
    "--snapshot" it draws the wizard's pages to PNG files; otherwise it opens
    its window with the wizard.
*/
class InstallerApplication : public juce::JUCEApplication
{
public:
    InstallerApplication();
    ~InstallerApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    /** The main window, 980 x 600, not resizable; it owns the wizard. */
    class Window : public juce::DocumentWindow
    {
    public:
        explicit Window (const juce::String& title);
        void closeButtonPressed() override;
        void broughtToFront() override;

    private:
        // Set once the window has taken the keyboard after it first appeared.
        bool keyboardTaken = false;

        // Without it a close request that another X call has read off the
        // display's socket is never dispatched while the window stays idle.
        torvel::x11::QueuedXEventPump queuedXEvents;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Window)
    };

private:
    void finishConsoleMode (int exitCode);

    std::unique_ptr<Window> mainWindow;
};

} // namespace vek::app
