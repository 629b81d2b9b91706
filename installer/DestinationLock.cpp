#include "DestinationLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vek::app
{

namespace
{
    bool sameFile (const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }
}

DestinationLock::DestinationLock (const juce::File& destination)
    : lockFile (destination.getSiblingFile ("." + destination.getFileName() + ".lock"))
{
    const auto path = lockFile.getFullPathName();
    const auto cannot = [&] (const juce::String& reason) { why = "cannot take the install lock " + path + ": " + reason; };

    for (;;)
    {
        // Read-only is enough for flock, so another user who may install here
        // can take a lock file left by a killed run. No link is followed, and
        // a fifo in its place does not block the open.
        const auto fd = ::open (path.toRawUTF8(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);

        if (fd < 0)
        {
            cannot (errno == ELOOP ? juce::String ("a link is in its place") : juce::String (std::strerror (errno)));
            return;
        }

        struct stat opened {};

        if (::fstat (fd, &opened) != 0 || ! S_ISREG (opened.st_mode))
        {
            ::close (fd);
            cannot ("something other than a file is in its place");
            return;
        }

        int status;

        do
            status = ::flock (fd, LOCK_EX);
        while (status != 0 && errno == EINTR);

        if (status != 0)
        {
            cannot (std::strerror (errno));
            ::close (fd);
            return;
        }

        // The holder this one waited for removed the file as it let go, and
        // another may have made a new one since: only the file that is in
        // place counts.
        struct stat current {};

        if (::lstat (path.toRawUTF8(), &current) == 0 && sameFile (current, opened))
        {
            descriptor = fd;
            return;
        }

        ::close (fd);
    }
}

DestinationLock::~DestinationLock()
{
    // Removed while still held, so no later installer locks a file already gone.
    if (descriptor >= 0)
    {
        ::unlink (lockFile.getFullPathName().toRawUTF8());
        ::close (descriptor);
    }
}

} // namespace vek::app
