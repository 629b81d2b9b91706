#include "QuitOnSignal.h"

#include <JuceHeader.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace torvel
{
namespace
{
// A session or service manager ending the program, Ctrl+C, the terminal closing.
constexpr int quitSignals[] = { SIGTERM, SIGINT, SIGHUP };

int wakeRead = -1;
int wakeWrite = -1;
// Lock-free, so it may be touched inside the handler.
std::atomic<int> signalsTaken { 0 };
static_assert (std::atomic<int>::is_always_lock_free);

extern "C" void onQuitSignal (int signalNumber)
{
    if (signalsTaken.fetch_add (1) > 0)
        ::_exit (QuitOnSignal::exitStatusFor (signalNumber));

    const int savedErrno = errno;
    const char byte = static_cast<char> (signalNumber);
    [[maybe_unused]] const auto written = ::write (wakeWrite, &byte, 1);
    errno = savedErrno;
}
} // namespace

int QuitOnSignal::installHandlers()
{
    if (wakeRead >= 0)
        return wakeRead;

    int ends[2];

    // Close-on-exec: no child inherits either end. The write end never blocks
    // the handler (one byte is all that is ever written).
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;

    wakeRead = ends[0];
    wakeWrite = ends[1];

    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset (&action.sa_mask);

    for (const int signalNumber : quitSignals)
        sigaddset (&action.sa_mask, signalNumber);

    // One the program was started ignoring stays ignored: nohup asks for a
    // program that outlives its terminal.
    for (const int signalNumber : quitSignals)
    {
        struct sigaction inherited {};

        if (::sigaction (signalNumber, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;

        ::sigaction (signalNumber, &action, nullptr);
    }

    return wakeRead;
}

void QuitOnSignal::quitStandalone()
{
    static bool watching = false;

    if (watching)
        return;

    const int descriptor = installHandlers();

    if (descriptor < 0)
        return;

    watching = true;
    juce::LinuxEventLoop::registerFdCallback (descriptor, [] (int fd)
    {
        char drained[16];

        while (::read (fd, drained, sizeof (drained)) > 0) {}

        // Queued behind whatever already waits, so that arrives first.
        juce::MessageManager::callAsync ([]
        {
            if (auto* application = juce::JUCEApplicationBase::getInstance())
                application->systemRequestedQuit();
        });
    });
}
} // namespace torvel
