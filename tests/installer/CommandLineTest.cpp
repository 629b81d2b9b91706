/*
 * Feeds argument lists to parseCommandLine and compares the options or the problem text that come
 * back. The working folder and the home folder are handed in, so results do not depend on the
 * machine or on who runs the test. A further test swaps the process-wide registry refresh hook for
 * a counter.
 */
#include "AudioUnitRegistry.h"
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace vek::app
{
namespace
{

// Install gives way to verify and to snapshot, whether it stands before or after them, and a
// prefix without a mode still opens the window.
TEST (CommandLine, ModesAndValuesComeFromWholeArguments)
{
    using Mode = CommandLineOptions::Mode;
    const juce::File here ("/work/here");
    const juce::File home ("/home/someone");

    struct Case
    {
        juce::StringArray arguments;
        Mode mode;
        juce::File prefix;
        bool standalone;
        juce::File payloadFile;
    };

    // An argument is never split at its spaces: "/tmp/x --verify-payload" is one folder name and
    // does not switch the mode. Surrounding quotes are removed before a relative path is resolved,
    // so "my payload.zip" in quotes becomes /work/here/my payload.zip.
    const Case cases[] = {
        { {}, Mode::window, {}, false, {} },
        { { "--prefix", "/x" }, Mode::window, {}, false, {} },
        { { "--install", "--verify-payload" }, Mode::verify, {}, false, {} },
        { { "--snapshot", "shots/a", "--install" }, Mode::snapshot, {}, false, {} },
        { { "--install", "--prefix", "/p/with space", "--standalone" }, Mode::install, juce::File ("/p/with space"), true, {} },
        { { "--prefix", "/tmp/x --verify-payload", "--install" }, Mode::install, juce::File ("/tmp/x --verify-payload"), false, {} },
        { { "--install", "--prefix", "relative dir" }, Mode::install, juce::File ("/work/here/relative dir"), false, {} },
        { { "--install", "--prefix", "~" }, Mode::install, home, false, {} },
        { { "--verify-payload", "--payload-file", "\"my payload.zip\"" }, Mode::verify, {}, false, juce::File ("/work/here/my payload.zip") },
        { { "--payload-file", "~/p.zip" }, Mode::window, {}, false, home.getChildFile ("p.zip") },
    };

    for (const auto& c : cases)
    {
        const auto options = parseCommandLine (c.arguments, here, home);
        // The bar between arguments keeps a space inside one of them recognisable in a failure
        // message.
        const auto text = c.arguments.joinIntoString (" | ");
        EXPECT_EQ (options.problem, "") << text;
        EXPECT_EQ (options.mode, c.mode) << text;
        EXPECT_EQ (options.prefix, c.prefix) << text;
        EXPECT_EQ (options.standalone, c.standalone) << text;
        EXPECT_EQ (options.payloadFile, c.payloadFile) << text;
        EXPECT_EQ (options.payloadFileGiven, c.arguments.contains ("--payload-file")) << text;
    }

    // Unlike the folder and file options, the snapshot prefix stays the text it was given and is
    // not resolved against the working folder.
    EXPECT_EQ (parseCommandLine ({ "--snapshot", "shots/a" }, here, home).snapshotPrefix, "shots/a");
    // An option in last place has no next argument, and the lookup answers with an empty string.
    EXPECT_EQ (argValue ({ "--payload-file" }, "--payload-file"), "");
}

TEST (CommandLine, AnythingElseIsAProblemThatSaysWhat)
{
    const juce::File here ("/work/here");

    struct Case
    {
        juce::StringArray arguments;
        juce::String problem;
    };

    // Options must match whole, so "--installer" is not taken for "--install". A following option
    // is not swallowed as a value, and a quoted empty value counts as missing once its quotes are
    // gone. The texts are compared exactly, so a change of wording in the parser has to be made
    // here too.
    const Case cases[] = {
        { { "--install", "--prefx", "/x" }, "unknown option \"--prefx\"" },
        { { "--installer" }, "unknown option \"--installer\"" },
        { { "--install", "stray" }, "unexpected argument \"stray\"" },
        { { "--install", "--prefix=/x" }, "\"--prefix=/x\": the value is the next argument, --prefix FOLDER" },
        { { "--install=yes" }, "--install takes no value" },
        { { "--install", "--prefix" }, "--prefix needs a value: --prefix FOLDER" },
        { { "--install", "--prefix", "--standalone" }, "--prefix needs a value: --prefix FOLDER" },
        { { "--install", "--prefix", "\"\"" }, "--prefix needs a value: --prefix FOLDER" },
        { { "--verify-payload", "--payload-file" }, "--payload-file needs a value: --payload-file FILE" },
        { { "--snapshot" }, "--snapshot needs a value: --snapshot PREFIX" },
        { { "--install", "--install" }, "--install is given twice" },
        { { "--install", "--prefix", "/a", "--prefix", "/b" }, "--prefix is given twice" },
        { { "-install" }, "unexpected argument \"-install\"" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseCommandLine (c.arguments, here, juce::File ("/home/someone")).problem, c.problem)
            << c.arguments.joinIntoString (" | ");

    // "~" without a home folder names nothing.
    EXPECT_EQ (parseCommandLine ({ "--install", "--prefix", "~/x" }, here, std::nullopt).problem,
               "\"~\" names the home folder, and there is none");
    // A missing home folder matters only to a path that uses "~".
    EXPECT_EQ (parseCommandLine ({ "--install", "--prefix", "/x" }, here, std::nullopt).problem, "");
}

TEST (AudioUnitRegistry, RefreshGoesThroughTheReplaceableHook)
{
    int calls = 0;
    setAudioUnitRegistryRefresh ([&] { ++calls; });
    refreshAudioUnitRegistry();
    // The lambda holds the local counter by reference, so it has to be taken out before the test
    // returns; a later refresh would write to a dead variable.
    setAudioUnitRegistryRefresh ({});
    EXPECT_EQ (calls, 1);
}

} // namespace
} // namespace vek::app
