#pragma once

// How a web view helper program is started and finds its channel: the
// channel is its descriptor 3, named on its command line as --channel-fd 3,
// and the only descriptor from 3 up it inherits. Event sockets reach it later,
// over the channel (FrameKind::eventSocket), and it hands each on to the page's
// web process through the extension it loads from the extension's own folder.
// Plain C++ and POSIX with no framework types: the helper links it too.

#include <string>
#include <sys/types.h>

namespace torvel::web
{

constexpr int helperChannelDescriptor = 3;

/** The folder beside the helper program that holds the web process extension
    and nothing else: WebKit loads every module it finds there. The build
    names it (it puts the extension there). */
constexpr const char* pageEventsFolderName = TORVEL_WEBVIEW_EXTENSION_FOLDER;

/** The web process extension's file, in that folder. */
constexpr const char* pageEventsModuleName = "libtorvel-webview-events.so";

/** The message the extension sends the helper's view for the event socket;
    the reply carries one when the helper holds one. */
constexpr const char* pageEventsRequest = "torvel-page-events";

/** Starts the program with the socket `channel` as its descriptor 3 and every
    other descriptor from 3 up left behind. The caller keeps `channel` open.
    Returns the child's process id, or -1 when it could not be started. */
pid_t launchWithChannel (const std::string& program, int channel);

/** The descriptor given by --channel-fd N on a helper's command line, or -1. */
int channelArgument (int argc, char** argv);

} // namespace torvel::web
