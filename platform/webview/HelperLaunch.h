#pragma once

// How a web view helper program is started and finds its channel: the
// channel is its descriptor 3, named on its command line as --channel-fd 3.
// Plain C++ and POSIX with no framework types: the helper links it too.

#include <string>
#include <sys/types.h>

namespace torvel::web
{

constexpr int helperChannelDescriptor = 3;

/** Starts the program with the socket `channel` as its descriptor 3 and every
    other descriptor from 3 up left behind. The caller keeps `channel` open.
    Returns the child's process id, or -1 when it could not be started. */
pid_t launchWithChannel (const std::string& program, int channel);

/** The descriptor given by --channel-fd N on a helper's command line, or -1. */
int channelArgument (int argc, char** argv);

} // namespace torvel::web
