#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

namespace vek::app
{

/** Snapshot mode: renders the wizard's WELCOME, OPTIONS and finished INSTALL
    pages at twice their size to prefix + "_1_welcome.png", "_3_options.png"
    and "_4_done.png" (a relative prefix is taken from workingFolder). Installs
    nothing. A file that cannot be written is named on err and the others are
    still written; returns the exit code.
*/
int runSnapshot (const juce::String& prefix, const juce::File& workingFolder, std::FILE* err);

} // namespace vek::app
