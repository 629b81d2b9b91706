// The console lines of the verify and install modes show what a payload names
// with its control characters escaped, so a hostile payload cannot steer the
// terminal.
#include "ConsoleModes.h"
#include "Payload.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vek::app
{
namespace
{

/** What a console mode printed, read back from a temporary file. */
template <typename Mode>
std::string printedBy (Mode&& mode)
{
    std::FILE* out = std::tmpfile();
    mode (out);
    std::rewind (out);
    std::string text;
    for (int c; (c = std::fgetc (out)) != EOF;)
        text += (char) c;
    std::fclose (out);
    return text;
}

TEST (ConsoleModes, LinesShowControlCharactersFromThePayloadEscaped)
{
    test::TestFolder folder;
    const auto product = juce::String::fromUTF8 ("{\"name\":\"Torvel\\u001b[2J\",\"code\":\"T\\u009brl\",\"version\":\"1\\u2028\\u2029\"}");
    folder.write ("Resources/product.json", product);
    // Folder mode lists bundles by their folder names; these are refused when
    // installed, and their lines still name them.
    folder.write (juce::String::fromUTF8 ("Resources/Payload/VST3/Evil\x1b]0;title\x07.vst3/Contents/x"), "x");
    folder.write (juce::String::fromUTF8 ("Resources/Payload/VST3/Sly\xc2\x9b" "31m.vst3/Contents/x"), "x");
    const Payload payload (folder.root.getChildFile ("Resources"));
    const auto prefix = folder.root.getChildFile ("prefix");

    const auto verified = printedBy ([&] (std::FILE* out) { EXPECT_EQ (runVerify (payload, out), exitcode::broken); });
    const auto installed = printedBy ([&] (std::FILE* out) { EXPECT_EQ (runInstall (payload, prefix, false, out), exitcode::installFailed); });

    const auto vst3 = prefix.getChildFile ("Library/Audio/Plug-Ins/VST3").getFullPathName().toStdString();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getChildFile ("Library/Audio/Plug-Ins/VST3").getFullPathName().toStdString();
    EXPECT_EQ (verified, "payload: folder\n"
                         "product: Torvel\\u001b[2J (T\\u009brl) version 1\\u2028\\u2029, faceplate no\n"
                         "BROKEN VST3: Evil\\u001b]0;title\\u0007.vst3, 0 files, 0 bytes -> " + home + "/Evil\\u001b]0;title\\u0007.vst3\n"
                         "BROKEN VST3: Sly\\u009b31m.vst3, 0 files, 0 bytes -> " + home + "/Sly\\u009b31m.vst3\n");
    EXPECT_EQ (installed, "FAILED VST3 -> " + vst3 + "/Evil\\u001b]0;title\\u0007.vst3\n"
                          "FAILED VST3 -> " + vst3 + "/Sly\\u009b31m.vst3\n");
    EXPECT_FALSE (prefix.getChildFile ("Library").exists());
}

} // namespace
} // namespace vek::app
