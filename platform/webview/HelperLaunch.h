#pragma once

// How a web view helper program is started and finds its sockets: the
// channel is its descriptor 3, named on its command line as --channel-fd 3;
// the event socket, when there is one, its descriptor 4, named as
// --events-fd 4. The helper hands the event socket on to the page's web
// process through the extension it loads from its own folder.
// Plain C++ and POSIX with no framework types: the helper links it too.

#include <string>
#include <sys/types.h>

namespace torvel::web
{

constexpr int helperChannelDescriptor = 3;
constexpr int helperEventsDescriptor = 4;

/** The web process extension's file, beside the helper program. */
constexpr const char* pageEventsModuleName = "libtorvel-webview-events.so";

/** The message the extension sends the helper's view for the event socket;
    the reply carries it, the first time only. */
constexpr const char* pageEventsRequest = "torvel-page-events";

/** Starts the program with the socket `channel` as its descriptor 3, the
    socket `events` (when not -1) as its descriptor 4, and every other
    descriptor from 3 up left behind. The caller keeps both open. Returns the
    child's process id, or -1 when it could not be started. */
pid_t launchWithChannel (const std::string& program, int channel, int events = -1);

/** The descriptor given by --channel-fd N on a helper's command line, or -1. */
int channelArgument (int argc, char** argv);

/** The descriptor given by --events-fd N on a helper's command line, or -1. */
int eventsArgument (int argc, char** argv);

} // namespace torvel::web
