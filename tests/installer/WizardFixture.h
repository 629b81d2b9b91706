#pragma once

// The wizard's test fixture: a folder payload with a VST3, an Audio Unit and a
// standalone application, the home folder moved to a test folder and the Audio
// Unit registry refresh counted, with helpers to reach the wizard's controls,
// click them and read its pixels.
#include "AudioUnitRegistry.h"
#include "InstallerComponent.h"
#include "Payload.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace vek::app::test
{

inline const juce::String tick (juce::CharPointer_UTF8 ("\xe2\x9c\x93  "));
inline const juce::String cross (juce::CharPointer_UTF8 ("\xe2\x9c\x95  "));

class Wizard : public ::testing::Test
{
protected:
    Wizard()
    {
        home.createDirectory();
        previousHome = std::getenv ("HOME");
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setAudioUnitRegistryRefresh ([this] { ++refreshes; });

        folder.write ("Resources/Payload/VST3/Torvel.vst3/Contents/x86_64-linux/Torvel.so", juce::String::repeatedString ("v", 5000), 0755);
        folder.write ("Resources/Payload/AU/Torvel.component/Contents/Info.plist", "<plist/>");
        folder.write ("Resources/Payload/Standalone/TORVEL.app/Contents/MacOS/TORVEL", "app", 0755);
        writeProduct (R"({"name": "Torvel", "code": "Trvl", "version": "1.2.0"})");
    }

    ~Wizard() override
    {
        setAudioUnitRegistryRefresh ({});
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    }

    void writeProduct (const juce::String& json) { folder.write ("Resources/product.json", json); }

    juce::File installed (const juce::String& relative) const   { return home.getChildFile (relative); }

    static MetalButton& button (InstallerComponent& wizard, bool primary)
    {
        for (auto* child : wizard.getChildren())
            if (auto* metal = dynamic_cast<MetalButton*> (child); metal != nullptr && metal->primary == primary)
                return *metal;

        throw std::logic_error ("no such button");
    }

    static juce::Array<CheckRow*> rows (InstallerComponent& wizard)
    {
        juce::Array<CheckRow*> found;

        for (auto* child : wizard.getChildren())
            if (auto* row = dynamic_cast<CheckRow*> (child))
                found.add (row);

        return found;
    }

    /** A user's click: the button's own click path, run by the message loop. */
    static void click (juce::Button& target)
    {
        target.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    /** Runs the message loop until the worker is done and the timer has seen it
        (for up to 60 s: a loaded machine may hold the worker back). */
    static void waitUntilFinished (InstallerComponent& wizard)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;

        while (! (wizard.isDone() && button (wizard, true).isEnabled()) && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        ASSERT_TRUE (wizard.isDone());
    }

    /** The colour at a point of the page, from a picture at twice the size as
        snapshot mode takes it.
    */
    static juce::Colour colourAt (InstallerComponent& wizard, int x, int y)
    {
        return wizard.createComponentSnapshot (wizard.getLocalBounds(), true, 2.0f).getPixelAt (2 * x, 2 * y);
    }

    static std::vector<juce::Colour> stepCircles (InstallerComponent& wizard)
    {
        const auto shot = wizard.createComponentSnapshot (wizard.getLocalBounds(), true, 2.0f);
        std::vector<juce::Colour> colours;

        // Left of each circle's centre, clear of its number.
        for (int step = 0; step < 3; ++step)
            colours.push_back (shot.getPixelAt (2 * (416 + 128 * step + 4), 2 * 103));

        return colours;
    }

    static juce::Colour progressFill (InstallerComponent& wizard)   { return colourAt (wizard, 680, 199); }

    /** The mark in each row's box, from the middle of the tick's long stroke:
        gold when a tick is drawn, the box's dark well when none is. */
    static std::vector<juce::Colour> tickMarks (InstallerComponent& wizard)
    {
        const auto shot = wizard.createComponentSnapshot (wizard.getLocalBounds(), true, 2.0f);
        std::vector<juce::Colour> marks;

        for (int i = 0; i < rows (wizard).size(); ++i)
            marks.push_back (shot.getPixelAt (878, 512 + 96 * i));

        return marks;
    }

    TestFolder folder;
    juce::File home = folder.root.getChildFile ("home");
    juce::String previousHome;
    std::atomic<int> refreshes { 0 };
    Payload payload { folder.root.getChildFile ("Resources") };
};

} // namespace vek::app::test
