#pragma once

#include <juce_core/juce_core.h>

namespace vek::app
{

/** An exclusive lock on a folder (flock on the folder itself, so nothing is
    left beside what it guards), held for the object's lifetime. Taking it
    waits until every other holder, in this process or another, has let go.
    Installers that install into one folder take it, so that their hidden
    copies and swaps never meet; other programs do not see it.
*/
class FolderLock
{
public:
    explicit FolderLock (const juce::File& folder);
    ~FolderLock();

    /** False when the folder could not be opened or locked. */
    bool isHeld() const noexcept   { return held; }

private:
    int descriptor = -1;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (FolderLock)
};

} // namespace vek::app
