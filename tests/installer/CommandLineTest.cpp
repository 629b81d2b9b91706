#include "AudioUnitRegistry.h"
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace vek::app
{
namespace
{

TEST (CommandLine, ModesAndValuesComeFromWholeArguments)
{
    using Mode = CommandLineOptions::Mode;
    const juce::File here ("/work/here");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    struct Case
    {
        juce::StringArray arguments;
        Mode mode;
        juce::File prefix;
        bool standalone;
        juce::File payloadFile;
    };

    const Case cases[] = {
        { {}, Mode::window, {}, false, {} },
        { { "--prefix", "/x" }, Mode::window, {}, false, {} },
        { { "--installer" }, Mode::window, {}, false, {} },
        { { "--install", "--verify-payload" }, Mode::verify, {}, false, {} },
        { { "--snapshot", "shots/a", "--install" }, Mode::snapshot, {}, false, {} },
        { { "--install", "--prefix", "/p/with space", "--standalone" }, Mode::install, juce::File ("/p/with space"), true, {} },
        { { "--install", "--prefix", "--standalone" }, Mode::install, {}, true, {} },
        { { "--prefix", "/tmp/x --verify-payload", "--install" }, Mode::install, juce::File ("/tmp/x --verify-payload"), false, {} },
        { { "--install", "--prefix", "relative dir" }, Mode::install, juce::File ("/work/here/relative dir"), false, {} },
        { { "--verify-payload", "--payload-file", "\"my payload.zip\"" }, Mode::verify, {}, false, juce::File ("/work/here/my payload.zip") },
        { { "--payload-file", "~/p.zip" }, Mode::window, {}, false, home.getChildFile ("p.zip") },
    };

    for (const auto& c : cases)
    {
        const auto options = parseCommandLine (c.arguments, here);
        const auto text = c.arguments.joinIntoString (" | ");
        EXPECT_EQ (options.mode, c.mode) << text;
        EXPECT_EQ (options.prefix, c.prefix) << text;
        EXPECT_EQ (options.standalone, c.standalone) << text;
        EXPECT_EQ (options.payloadFile, c.payloadFile) << text;
        EXPECT_EQ (options.payloadFileGiven, c.arguments.contains ("--payload-file")) << text;
    }

    EXPECT_EQ (parseCommandLine ({ "--snapshot", "shots/a" }, here).snapshotPrefix, "shots/a");
    EXPECT_EQ (argValue ({ "--payload-file" }, "--payload-file"), "");
}

TEST (AudioUnitRegistry, RefreshGoesThroughTheReplaceableHook)
{
    int calls = 0;
    setAudioUnitRegistryRefresh ([&] { ++calls; });
    refreshAudioUnitRegistry();
    setAudioUnitRegistryRefresh ({});
    EXPECT_EQ (calls, 1);
}

} // namespace
} // namespace vek::app
