#pragma once

namespace torvel
{
/** SIGTERM, SIGINT and SIGHUP quit the standalone application the way its
    window's close button does: the plug-in state and the settings are saved
    and the web view helper ends with the editor. A desktop session that ends,
    a service manager, Ctrl+C in a terminal and the closing of the terminal the
    program was started from send these. A signal the program was started
    ignoring stays ignored (nohup ignores SIGHUP for a program that is to
    outlive its terminal).

    The handler does only what is safe inside a signal handler: it writes one
    byte into a pipe whose other end the message thread watches. A second
    signal, once the first has been taken, ends the process at once with the
    conventional status 128 + signal, for a quit that hangs. Children start
    with the default dispositions (exec resets handled signals), and no signal
    is blocked, so the helper and its web processes are untouched. */
class QuitOnSignal
{
public:
    /** For the standalone application: on the first signal the application's
        systemRequestedQuit() runs on the message thread, after every message
        already waiting there (a page edit that has arrived is applied before
        the state is saved). Message thread, once the application runs (the
        framework's own SIGINT handler is installed by then, and replaced
        here); later calls do nothing. */
    static void quitStandalone();

    /** The handlers alone, installed once per process: returns the descriptor
        that turns readable when the first signal has come (the same on every
        call), or -1 when no pipe could be made (the handlers are then left
        as they were). */
    static int installHandlers();

    /** The status a second signal ends the process with. */
    static constexpr int exitStatusFor (int signalNumber) { return 128 + signalNumber; }
};
} // namespace torvel
