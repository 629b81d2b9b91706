/*
 * Turns the argument array into one CommandLineOptions in two passes. problemWith first checks the
 * whole array against the option table; only when it finds nothing does parseCommandLine look the
 * options up by name. Those lookups give an empty value for an absent option instead of
 * complaining, so they rely on the check having run. Both passes read values through argValue and
 * thus agree on what counts as one.
 */
#include "CommandLine.h"

#include <map>

namespace vek::app
{

namespace
{
    struct Option
    {
        const char* name;
        const char* value;   // what the value is called, or null for none
    };

    // An option must have a row here to be accepted; a non-null second column makes problemWith
    // demand a value and step over it.
    constexpr Option options[] = {
        { "--verify-payload", nullptr },
        { "--install", nullptr },
        { "--standalone", nullptr },
        { "--payload-file", "FILE" },
        { "--snapshot", "PREFIX" },
        { "--prefix", "FOLDER" },
    };

    const Option* findOption (const juce::String& argument)
    {
        for (const auto& option : options)
            if (argument == option.name)
                return &option;

        return nullptr;
    }

    bool isOption (const juce::String& argument)
    {
        // A single dash does not count, so "-x" can be a value, while a relative path that begins
        // with two dashes has to be written as "./--name".
        return argument.startsWith ("--");
    }

    juce::String quoted (const juce::String& argument)
    {
        return "\"" + argument + "\"";
    }

    /** Why the arguments cannot be used, or an empty text. */
    juce::String problemWith (const juce::StringArray& arguments)
    {
        std::map<juce::String, int> seen;

        for (int i = 0; i < arguments.size(); ++i)
        {
            const auto& argument = arguments[i];
            const auto* option = findOption (argument);

            if (option == nullptr)
            {
                // Only the error text is still open: "--prefix=/opt" is told to use the next
                // argument, "--install=yes" that it takes no value, and "--prefx=/opt" is reported
                // whole as unknown.
                const auto name = argument.upToFirstOccurrenceOf ("=", false, false);
                const auto* named = argument.containsChar ('=') ? findOption (name) : nullptr;

                if (named != nullptr && named->value != nullptr)
                    return quoted (argument) + ": the value is the next argument, " + name + " " + named->value;

                if (named != nullptr)
                    return name + " takes no value";

                return isOption (argument) ? "unknown option " + quoted (argument) : "unexpected argument " + quoted (argument);
            }

            // The map starts a new name at 0, so its first use gives 1. A repeat has to stop here,
            // because argValue finds the first occurrence only and would ignore the second value.
            if (++seen[argument] > 1)
                return argument + " is given twice";

            if (option->value != nullptr)
            {
                // A value that is blank after trimming and unquoting counts as missing too.
                if (argValue (arguments, argument).isEmpty())
                    return argument + " needs a value: " + argument + " " + option->value;

                // Steps over the value, which would otherwise be reported as an unexpected
                // argument: for "--prefix /opt --install" the index goes from 0 straight to 2.
                ++i;
            }
        }

        return {};
    }

    std::optional<juce::File> fileValue (const juce::String& value, const juce::File& workingFolder,
                                         const std::optional<juce::File>& home)
    {
        // The framework would expand "~" from HOME alone, which may be empty.
        if (value == "~" || value.startsWith ("~/"))
        {
            if (! home.has_value())
                return std::nullopt;

            return value == "~" ? *home : home->getChildFile (value.substring (2));
        }

        // getChildFile returns an absolute path as it stands, so workingFolder matters for
        // relative values only.
        return workingFolder.getChildFile (value);
    }
}

juce::String argValue (const juce::StringArray& arguments, const juce::String& option)
{
    const auto index = arguments.indexOf (option);

    if (index < 0 || index + 1 >= arguments.size() || isOption (arguments[index + 1]))
        return {};

    return arguments[index + 1].trim().unquoted();
}

CommandLineOptions parseCommandLine (const juce::StringArray& arguments, const juce::File& workingFolder,
                                     const std::optional<juce::File>& home)
{
    using Mode = CommandLineOptions::Mode;
    CommandLineOptions parsed;

    if (const auto problem = problemWith (arguments); problem.isNotEmpty())
    {
        parsed.problem = problem;
        return parsed;
    }

    const auto file = [&] (const char* option) -> std::optional<juce::File>
    {
        // An absent option gives an empty File, not nullopt: nullopt is kept for a "~" without a
        // home, which the caller reports as a problem.
        if (! arguments.contains (option))
            return juce::File();

        return fileValue (argValue (arguments, option), workingFolder, home);
    };

    // Both are resolved before the mode is chosen, so a "~" without a home is refused even in a
    // mode that does not use the prefix.
    const auto payloadFile = file ("--payload-file");
    const auto prefix = file ("--prefix");

    if (! payloadFile.has_value() || ! prefix.has_value())
    {
        parsed.problem = "\"~\" names the home folder, and there is none";
        return parsed;
    }

    parsed.payloadFileGiven = arguments.contains ("--payload-file");
    parsed.payloadFile = *payloadFile;

    if (arguments.contains ("--verify-payload"))
    {
        parsed.mode = Mode::verify;
    }
    else if (arguments.contains ("--snapshot"))
    {
        parsed.mode = Mode::snapshot;
        parsed.snapshotPrefix = argValue (arguments, "--snapshot");
    }
    else if (arguments.contains ("--install"))
    {
        parsed.mode = Mode::install;
        parsed.prefix = *prefix;
        parsed.standalone = arguments.contains ("--standalone");
    }

    return parsed;
}

juce::String usageText()
{
    return "  (no option)                          the installer's window\n"
           "  --verify-payload [--payload-file FILE]\n"
           "  --install [--prefix FOLDER] [--standalone] [--payload-file FILE]\n"
           "  --snapshot PREFIX [--payload-file FILE]\n";
}

} // namespace vek::app
