/*
 * Works out where a menu entry belongs and hands back that path with a function that later
 * produces the entry's text from a staged bundle. The function looks for program and icon in the
 * staging folder but writes their paths below destination, since the staged copy is not where they
 * will be started from. An empty text means the bundle gets no entry.
 */
#include "DesktopEntry.h"

#include "SafeFiles.h"

namespace vek::app::desktopentry
{

namespace
{
    juce::String quotedArgument (const juce::String& argument)
    {
        juce::String quoted ("\"");

        for (const auto c : argument)
        {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted << '\\';

            quoted << juce::String::charToString (c);
        }

        return quoted + "\"";
    }

    juce::String escaped (const juce::String& value)
    {
        // Backslashes go first: replaced last, the one just added for a line feed would itself be
        // doubled.
        return value.replace ("\\", "\\\\").replace ("\n", "\\n").replace ("\t", "\\t").replace ("\r", "\\r");
    }

    // The layers go on from the inside out: /a$b% is quoted as "/a\$b%", becomes "/a\$b%%", and is
    // stored as "/a\\$b%%". Changing the order would alter the path that is read back.
    juce::String execValue (const juce::File& program)
    {
        // Field codes are expanded before the quotes are read, so '%' is
        // doubled inside them too.
        return escaped (quotedArgument (program.getFullPathName()).replace ("%", "%%"));
    }

    juce::String text (const juce::String& name, const juce::File& program, const juce::File& icon)
    {
        juce::String entry;
        entry << "[Desktop Entry]\n"
              << "Type=Application\n"
              << "Version=1.4\n"
              << "Name=" << escaped (name) << "\n"
              << "Exec=" << execValue (program) << "\n";

        if (icon != juce::File())
            entry << "Icon=" << escaped (icon.getFullPathName()) << "\n";

        entry << "Terminal=false\n"
              << "Categories=AudioVideo;Audio;\n";
        return entry;
    }
}

std::optional<CompanionFile> forApplication (const juce::File& destination)
{
   #if JUCE_MAC
    juce::ignoreUnused (destination);
    return std::nullopt;
   #else
    const auto name = destination.getFileNameWithoutExtension();
    // Two levels up: /r/Applications/N.app gives /r.
    const auto root = destination.getParentDirectory().getParentDirectory();
    const auto entry = root.getChildFile (".local/share/applications").getChildFile (name + ".desktop");

    // destination and name are captured by value because the function outlives this call.
    return CompanionFile { entry, [destination, name] (const juce::File& staging)
    {
        const auto program = staging.getChildFile (name);

        if (! safefiles::isRegularFile (program) || safefiles::isSymbolicLinkNoFollow (program) || ! safefiles::isExecutable (program))
            return juce::String();

        const auto icon = safefiles::isRegularFile (staging.getChildFile (name + ".png"))
                            ? destination.getChildFile (name + ".png") : juce::File();
        return text (name, destination.getChildFile (name), icon);
    } };
   #endif
}

} // namespace vek::app::desktopentry
