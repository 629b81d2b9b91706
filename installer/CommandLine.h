#pragma once

#include <juce_core/juce_core.h>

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
};

/** The value after an option: the argument that follows it, trimmed and with
    one quotation mark removed from each end. Empty when the option is absent,
    last, or followed by another option: an option never takes the next option
    as its value.
*/
juce::String argValue (const juce::StringArray& arguments, const juce::String& option);

/** Reads the argument array (not one joined text, so a path that contains an
    option's name stays a path). Relative paths are taken from workingFolder,
    a leading "~" means the home folder.
*/
CommandLineOptions parseCommandLine (const juce::StringArray& arguments, const juce::File& workingFolder);

} // namespace vek::app
