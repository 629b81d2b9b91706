/*
 * Keeps descriptors from passing into programs this process starts. The open functions share one
 * helper that adds O_CLOEXEC within the system call itself, so no moment passes unmarked.
 * Descriptors made by other means are marked by a sweep, which covers only what is open when it
 * runs and has to be repeated for later ones.
 */
#include "CloseOnExec.h"

#include <cstdarg>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
int openCloseOnExec (int folder, const char* path, int flags, va_list more)
{
    // The mode only follows flags that create a file (O_TMPFILE holds O_DIRECTORY's bit).
    const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = creates ? static_cast<mode_t> (va_arg (more, unsigned int)) : 0;
    // The raw system call is used because calling open() or openat() here would come back to these
    // definitions without end. On failure it gives -1 with errno set, as callers expect.
    return static_cast<int> (::syscall (SYS_openat, folder, path, flags | O_CLOEXEC, mode));
}
} // namespace

extern "C"
{
int open (const char* path, int flags, ...)
{
    va_list more;
    va_start (more, flags);
    const int fd = openCloseOnExec (AT_FDCWD, path, flags, more);
    va_end (more);
    return fd;
}

int open64 (const char* path, int flags, ...)
{
    va_list more;
    va_start (more, flags);
    const int fd = openCloseOnExec (AT_FDCWD, path, flags, more);
    va_end (more);
    return fd;
}

int openat (int folder, const char* path, int flags, ...)
{
    va_list more;
    va_start (more, flags);
    const int fd = openCloseOnExec (folder, path, flags, more);
    va_end (more);
    return fd;
}

int openat64 (int folder, const char* path, int flags, ...)
{
    va_list more;
    va_start (more, flags);
    const int fd = openCloseOnExec (folder, path, flags, more);
    va_end (more);
    return fd;
}
}

namespace torvel::web
{

void markEveryDescriptorCloseOnExec()
{
    DIR* folder = ::opendir ("/proc/self/fd");

    if (folder == nullptr)
        return;

    while (const dirent* entry = ::readdir (folder))
    {
        const int fd = std::atoi (entry->d_name);

        // The entries "." and ".." read as 0 and drop out here along with the standard streams.
        if (fd > 2 && fd != ::dirfd (folder))
        {
            const int flags = ::fcntl (fd, F_GETFD);

            // A descriptor closed since it was listed gives -1 and is passed over.
            if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
                ::fcntl (fd, F_SETFD, flags | FD_CLOEXEC);
        }
    }

    ::closedir (folder);
}

} // namespace torvel::web
