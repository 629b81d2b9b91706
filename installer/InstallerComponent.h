#pragma once

#include "Backdrop.h"
#include "CheckRow.h"
#include "Item.h"
#include "MetalButton.h"
#include "Product.h"
#include "VEKLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <thread>

namespace vek::app
{

class Payload;

/** The installer's window content, 980 x 600: a picture panel on the left and,
    on the right, the pages WELCOME, OPTIONS (one row per bundle, ticked ones
    are installed) and INSTALL (progress and log), or the incomplete page when
    the payload has no valid product configuration.

    Installing runs on one worker thread that never touches a component: it
    publishes the log under lock and the progress, done and failed flags as
    atomics, and a 20 Hz timer repaints from them. The destructor waits for a
    running installation.

    The keyboard: each page gives the focus to NEXT (INSTALL, FINISH) when it
    appears, or to the first row while INSTALL cannot be pressed; the focused
    control wears the kit's focus ring. Tab moves the focus among the controls,
    Return and Space press them, and Escape goes back a page or, on the first
    and the finished page, closes as the window's close button does. While no
    control can be pressed (installing, the incomplete page) the wizard keeps
    the focus itself, so Escape still reaches it.
*/
class InstallerComponent : public juce::Component,
                           private juce::Timer,
                           private juce::FocusChangeListener
{
public:
    enum Page
    {
        incompletePage = -1,
        welcomePage = 0,
        optionsPage = 1,
        installPage = 2
    };

    /** Over the process's payload; every destination is below the home folder. */
    InstallerComponent();
    explicit InstallerComponent (const Payload& payload);
    ~InstallerComponent() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    /** Puts the wizard on a page for a picture of it. INSTALL shows the finished
        state for the bundles ticked at start, as if each had installed, and
        installs nothing. A wizard without a product stays on its incomplete
        page.
    */
    void showStepForSnapshot (Page step);

    /** NEXT: WELCOME to OPTIONS, OPTIONS starts the installation, a finished
        INSTALL page quits the application.
    */
    void advance();

    /** BACK: OPTIONS to WELCOME; the ticks stay as they are. */
    void backPressed();

    /** Starts installing the ticked bundles; does nothing once started. */
    void startInstall();

    Page getPage() const noexcept       { return page; }
    juce::String getLog() const;
    bool isDone() const noexcept        { return done; }
    bool hasFailed() const noexcept     { return failed; }

private:
    void timerCallback() override;
    void focusGained (FocusChangeType) override;
    void parentHierarchyChanged() override;
    void globalFocusChanged (juce::Component*) override;
    void focusPage();
    juce::Component* focusedControl() const;
    void updateButtons();
    void showRowsOnOptionsOnly();
    void installWorker (juce::Array<Item> chosen);

    void paintLeftPanel (juce::Graphics&) const;
    void paintSteps (juce::Graphics&, float x) const;
    void paintPage (juce::Graphics&, juce::Rectangle<float> textArea) const;

    const Payload& payload;

    vek::ui::VEKLookAndFeel lookAndFeel;
    Backdrop backdrop;
    Product product;
    juce::Array<Item> items;
    juce::OwnedArray<CheckRow> rows;
    MetalButton back { "BACK", false };
    MetalButton next { "NEXT", true };
    Page page = welcomePage;
    juce::String log;
    std::thread worker;
    std::atomic<double> progress { 0.0 };
    std::atomic<bool> done { false };
    std::atomic<bool> failed { false };
    juce::CriticalSection lock;
    bool followingFocus = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstallerComponent)
};

} // namespace vek::app
