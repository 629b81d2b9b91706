// GoogleTest entry point for tests that need the framework's message manager
// (timers, asynchronous updates, parameter notifications).
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Without DISPLAY the framework falls back to display :0, which may be
    // another test's virtual display that goes away mid-run and takes this
    // process with it. An unusable name keeps such tests off every display.
    ::setenv ("DISPLAY", ":none", 0);

    juce::ScopedJuceInitialiser_GUI framework;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
