// Every file opened in the helper is opened close-on-exec. WebKit starts its
// web and network processes from the helper with every descriptor not marked
// so, and libraries in the helper open some without (JavaScriptCore opens the
// random device on the very way to starting a web process, where nothing of the
// helper's could mark it in between). These definitions of open() and openat()
// stand in for the C library's in the whole helper process, every library's
// calls included, and add O_CLOEXEC. WebKit hands its processes what they need
// itself (their connections), as the helper does the one event socket.

#include <cstdarg>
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
