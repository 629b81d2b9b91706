#pragma once

#include "InstallResult.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace vek::app
{

/** A file outside the bundle that belongs with it: the desktop's entry for an
    application. Its text is made from the built copy and written hidden
    beside its place before the swap, and put in place right after it; when
    that fails the swap is undone, so it is replaced with the bundle and left
    as it was when the install fails.
*/
struct CompanionFile
{
    juce::File file;

    /** The text for the bundle built at staging; empty when this bundle has
        none (one left by an earlier copy is then removed with that copy).
    */
    std::function<juce::String (const juce::File& staging)> textFor;
};

/** Builds a bundle in a hidden sibling of its destination and only when that
    copy is whole (and its companion prepared) swaps it in for the old one, in
    one step where the file system can exchange two names; the old copy must
    then be removable (folders of the user's own that are read-only are opened
    up). The result is either the new copy alone or a failure with the old
    copy (or whatever was at the destination, a link included) as it was; a
    link at the destination is replaced, never written through. What an
    earlier run left hidden beside the destination is cleared first, read-only
    or not; an old copy it set aside with no copy in its place is put back
    instead. Installs to one destination, from this process or another, take
    turns (DestinationLock); where the destination's folder cannot be made or
    that lock cannot be taken, the result says why.
*/
InstallResult installStaged (const juce::File& destination,
                             const std::function<InstallResult (const juce::File& staging)>& build,
                             const std::optional<CompanionFile>& companion = std::nullopt);

} // namespace vek::app
