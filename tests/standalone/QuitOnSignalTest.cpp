#include "QuitOnSignal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Steps of the children below that can fail, as their exit status.
enum ChildFailure
{
    noPipe = 2,
    notWoken = 3,
    anotherPipe = 4,
    outlivedSecondSignal = 5,
    wokenByIgnoredSignal = 6,
    notIgnoredAnyMore = 7
};

// Runs steps (signalNumber) in a child process of its own, where the handlers they install
// stay; the steps end it. Returns the child's wait status.
int statusOfChild (void (*steps) (int), int signalNumber)
{
    const pid_t child = ::fork();

    if (child == 0)
    {
        steps (signalNumber);
        ::_exit (0);
    }

    int status = 0;
    ::waitpid (child, &status, 0);
    return status;
}

// The first signal is taken and wakes the watcher with its number, and the process goes on; the
// second ends it at once.
void secondSignalEnds (int signalNumber)
{
    // As a program started from a shell has it, whatever this test was started under.
    ::signal (signalNumber, SIG_DFL);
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

// A signal ignored before the handlers are installed (as nohup leaves SIGHUP) stays ignored, and
// the process goes on unwoken.
void ignoredSignalStaysIgnored (int signalNumber)
{
    ::signal (signalNumber, SIG_IGN);
    const int watched = torvel::QuitOnSignal::installHandlers();

    if (watched < 0)
        ::_exit (noPipe);

    ::raise (signalNumber);
    char byte = 0;

    // The pipe does not block: with nothing in it the read fails at once.
    if (::read (watched, &byte, 1) == 1)
        ::_exit (wokenByIgnoredSignal);

    struct sigaction now {};
    ::sigaction (signalNumber, nullptr, &now);
    ::_exit (now.sa_handler == SIG_IGN ? 0 : notIgnoredAnyMore);
}

void expectExitStatus (int waitStatus, int expected)
{
    ASSERT_TRUE (WIFEXITED (waitStatus)) << "ended by signal " << (WIFSIGNALED (waitStatus) ? WTERMSIG (waitStatus) : 0);
    EXPECT_EQ (WEXITSTATUS (waitStatus), expected);
}
} // namespace

TEST (QuitOnSignal, FirstSignalWakesTheWatcherAndASecondEndsTheProcessWith128PlusItsNumber)
{
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP })
    {
        SCOPED_TRACE (::strsignal (signalNumber));
        expectExitStatus (statusOfChild (secondSignalEnds, signalNumber), 128 + signalNumber);
    }
}

TEST (QuitOnSignal, ASignalTheProcessWasStartedIgnoringStaysIgnored)
{
    expectExitStatus (statusOfChild (ignoredSignalStaysIgnored, SIGHUP), 0);
}
