/*
 * Opens the folder itself and holds an exclusive flock on that descriptor; failure shows only in
 * isHeld, which callers must ask.
 */
#include "FolderLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vek::app
{

FolderLock::FolderLock (const juce::File& folder)
    : descriptor (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (descriptor < 0)
        return;

    int status;

    // A signal can interrupt the wait without anything being wrong, so the request is repeated.
    do
        status = ::flock (descriptor, LOCK_EX);
    while (status != 0 && errno == EINTR);

    held = status == 0;
}

FolderLock::~FolderLock()
{
    // Closing the descriptor lets go of the lock.
    if (descriptor >= 0)
        ::close (descriptor);
}

} // namespace vek::app
