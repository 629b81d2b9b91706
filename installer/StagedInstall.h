#pragma once

#include "InstallResult.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace vek::app
{

/** Builds a bundle in a hidden sibling of its destination and only when that
    copy is whole swaps it in for the old one, which must then be removable
    (folders of the user's own that are read-only are opened up): the result
    is either the new copy alone or a failure with the old copy (or whatever
    was at the destination, a link included) as it was; a link at the
    destination is replaced, never written through. What an earlier run left
    hidden beside the destination is cleared first, read-only or not.
*/
InstallResult installStaged (const juce::File& destination,
                             const std::function<InstallResult (const juce::File& staging)>& build);

} // namespace vek::app
