#pragma once

#include "InstallResult.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace vek::app
{

/** Builds a bundle in a hidden sibling of its destination and only when that
    copy is whole swaps it in for the old one. On any failure the old copy (or
    whatever was at the destination, a link included) stays as it was and the
    partial copy is removed. A link at the destination is replaced, never
    written through.
*/
InstallResult installStaged (const juce::File& destination,
                             const std::function<InstallResult (const juce::File& staging)>& build);

} // namespace vek::app
