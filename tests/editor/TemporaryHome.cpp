// Every editor test runs with a home folder of its own, so nothing here ever
// reads or writes the user's real presets.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
struct TemporaryHome : ::testing::Environment
{
    void SetUp() override
    {
        home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("torvel-home-" + juce::Uuid().toString());
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
    }

    void TearDown() override { home.deleteRecursively(); }

    juce::File home;
};

[[maybe_unused]] auto* const temporaryHome = ::testing::AddGlobalTestEnvironment (new TemporaryHome());
}
