#include "CommandLine.h"

namespace vek::app
{

namespace
{
    bool isOption (const juce::String& argument)
    {
        return argument.startsWith ("--");
    }

    juce::File fileValue (const juce::String& value, const juce::File& workingFolder)
    {
        return value.isEmpty() ? juce::File() : workingFolder.getChildFile (value);
    }
}

juce::String argValue (const juce::StringArray& arguments, const juce::String& option)
{
    const auto index = arguments.indexOf (option);

    if (index < 0 || index + 1 >= arguments.size() || isOption (arguments[index + 1]))
        return {};

    return arguments[index + 1].trim().unquoted();
}

CommandLineOptions parseCommandLine (const juce::StringArray& arguments, const juce::File& workingFolder)
{
    using Mode = CommandLineOptions::Mode;
    CommandLineOptions options;

    options.payloadFileGiven = arguments.contains ("--payload-file");
    options.payloadFile = fileValue (argValue (arguments, "--payload-file"), workingFolder);

    if (arguments.contains ("--verify-payload"))
    {
        options.mode = Mode::verify;
    }
    else if (arguments.contains ("--snapshot"))
    {
        options.mode = Mode::snapshot;
        options.snapshotPrefix = argValue (arguments, "--snapshot");
    }
    else if (arguments.contains ("--install"))
    {
        options.mode = Mode::install;
        options.prefix = fileValue (argValue (arguments, "--prefix"), workingFolder);
        options.standalone = arguments.contains ("--standalone");
    }

    return options;
}

} // namespace vek::app
