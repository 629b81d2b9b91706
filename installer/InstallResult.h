#pragma once

#include <juce_core/juce_core.h>

namespace vek::app
{

/** What installing or verifying one bundle did: files and bytes written (or
    read, when verifying), and whether the bundle is whole.
*/
struct InstallResult
{
    bool ok = false;
    int files = 0;
    juce::int64 bytes = 0;

    /** Why the install could not even start, for the user (its folder could
        not be made, or the install lock not taken); empty otherwise. A bundle
        that fails as it is built says so through ok alone.
    */
    juce::String problem {};
};

} // namespace vek::app
