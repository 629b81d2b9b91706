#pragma once

#include "StagedInstall.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace vek::app
{

/** The desktop's menu entry for a standalone application, the way a Linux
    desktop finds applications (the freedesktop.org desktop entry format).

    For a bundle installed at ROOT/Applications/NAME.app that holds its program
    at the top, NAME.app/NAME, the entry is ROOT/.local/share/applications/
    NAME.desktop: named NAME, it starts NAME.app/NAME and shows the picture
    NAME.app/NAME.png when the bundle carries one. A bundle without that program
    (a macOS bundle, whose program lies in Contents/MacOS) gets none.

    Exec holds the program's path quoted whole, with '"', '`', '$' and '\'
    escaped inside the quotes and '%' doubled (field codes are expanded before
    the quotes are read); every value is then written with the escapes of a
    string value ("\\", "\n", "\t", "\r").
*/
namespace desktopentry
{
    /** The entry that goes with a standalone application installed at
        destination, for the staged install; nothing where the desktop finds
        applications another way (macOS).
    */
    std::optional<CompanionFile> forApplication (const juce::File& destination);
}

} // namespace vek::app
