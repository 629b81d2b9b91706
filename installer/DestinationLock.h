#pragma once

#include <juce_core/juce_core.h>

namespace vek::app
{

/** An exclusive lock on one install destination, held for the object's
    lifetime: installers that install a bundle into the same place, in this
    process or another, take turns, so that their hidden copies and swaps
    never meet. Taking it waits until the holder has let go.

    The lock is a file beside the destination, ".NAME.lock", locked with flock
    and removed by its holder before it lets go; a waiter that then finds the
    file gone or replaced takes the new one. So it needs only what installing
    needs anyway, to write into and search the folder, never to read it: a
    folder of mode 0333, or one reached through a link, is locked like any
    other. A run killed while holding it leaves the file behind; the next
    install takes it over and removes it.
*/
class DestinationLock
{
public:
    explicit DestinationLock (const juce::File& destination);
    ~DestinationLock();

    bool isHeld() const noexcept                  { return descriptor >= 0; }

    /** Why the lock could not be taken, for the user; empty while it is held. */
    const juce::String& problem() const noexcept  { return why; }

private:
    const juce::File lockFile;
    int descriptor = -1;
    juce::String why;

    JUCE_DECLARE_NON_COPYABLE (DestinationLock)
};

} // namespace vek::app
