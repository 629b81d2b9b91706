#include "QuitOnSignal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Steps of the child below that can fail, as its exit status.
enum ChildFailure
{
    noPipe = 2,
    notWoken = 3,
    anotherPipe = 4,
    outlivedSecondSignal = 5
};

// In a child process of its own (the handlers stay there): the first signal is taken and
// wakes the watcher with its number, and the process goes on; the second ends it at once.
// Returns the child's wait status.
int secondSignalEnds (int signalNumber)
{
    const pid_t child = ::fork();

    if (child == 0)
    {
        const int watched = torvel::QuitOnSignal::installHandlers();

        if (watched < 0)
            ::_exit (noPipe);

        ::raise (signalNumber);
        char byte = 0;

        if (::read (watched, &byte, 1) != 1 || byte != signalNumber)
            ::_exit (notWoken);

        if (torvel::QuitOnSignal::installHandlers() != watched)
            ::_exit (anotherPipe);

        ::raise (signalNumber);
        ::_exit (outlivedSecondSignal);
    }

    int status = 0;
    ::waitpid (child, &status, 0);
    return status;
}
} // namespace

TEST (QuitOnSignal, FirstSignalWakesTheWatcherAndASecondEndsTheProcessWith128PlusItsNumber)
{
    for (const int signalNumber : { SIGTERM, SIGINT })
    {
        SCOPED_TRACE (::strsignal (signalNumber));
        const int status = secondSignalEnds (signalNumber);
        ASSERT_TRUE (WIFEXITED (status)) << "ended by signal " << (WIFSIGNALED (status) ? WTERMSIG (status) : 0);
        EXPECT_EQ (WEXITSTATUS (status), 128 + signalNumber);
    }
}
