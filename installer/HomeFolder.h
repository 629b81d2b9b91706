#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vek::app
{

/** The current user's home folder, below which the destinations lie unless
    "--prefix" names another root: HOME when it is an absolute path, otherwise
    (unset, empty or relative) the account's home in the password database
    when that is one. Nothing when neither is: the installer then refuses
    rather than guess (an empty HOME would put the destinations at the file
    system's root).
*/
std::optional<juce::File> homeFolder();

/** The console line that says there is none, and what to do. */
inline constexpr const char* noHomeFolderMessage
    = "error: no home folder: HOME is not an absolute path and the password database names none for this account; "
      "give --install --prefix FOLDER";

} // namespace vek::app
