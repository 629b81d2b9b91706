#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vek::app
{

/** What the installer was asked to do. Options may stand anywhere and in any
    order; when several modes are named, verify wins over snapshot, and
    snapshot over install.
*/
struct CommandLineOptions
{
    enum class Mode { window, verify, snapshot, install };

    Mode mode = Mode::window;
    bool payloadFileGiven = false;
    juce::File payloadFile;           // "--payload-file"
    juce::String snapshotPrefix;      // "--snapshot"
    juce::File prefix;                // "--prefix", install mode only; empty means the home folder
    bool standalone = false;          // "--standalone", install mode only

    /** Why the command line cannot be used, for the user ("unknown option
        \"--prefx\""); empty when it can. Then nothing else here is set.
    */
    juce::String problem;
};

/** The value after an option: the argument that follows it, trimmed and with
    one quotation mark removed from each end. Empty when the option is absent,
    last, or followed by another option: an option never takes the next option
    as its value.
*/
juce::String argValue (const juce::StringArray& arguments, const juce::String& option);

/** Reads the argument array (not one joined text, so a path that contains an
    option's name stays a path). Only the options of usageText are known, each
    at most once, and each that takes a value followed by a value that is no
    option: anything else ("--prefx", "--prefix=DIR", "--prefix" last, a stray
    word) is a problem, and the installer does nothing but say so.
    Relative paths are taken from workingFolder; a leading "~" or "~/" means
    home, and without one it is a problem too.
*/
CommandLineOptions parseCommandLine (const juce::StringArray& arguments, const juce::File& workingFolder,
                                     const std::optional<juce::File>& home);

/** The ways the installer may be started, one a line. */
juce::String usageText();

} // namespace vek::app
