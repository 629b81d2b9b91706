#pragma once

// The helper's descriptors stay its own. WebKit starts its web and network
// processes from the helper with every descriptor not marked close-on-exec, and
// libraries in the helper open some without (JavaScriptCore opens the random
// device on the very way to starting a web process), so:
// - every file opened in the helper through open() or openat() is opened
//   close-on-exec (the helper's own definitions of them, DescriptorsKept.cpp,
//   stand in for the C library's in the whole process);
// - markEveryDescriptorCloseOnExec() marks whatever else is open (sockets,
//   pipes, duplicates), and the helper calls it before anything that may start
//   one of WebKit's processes.
// WebKit hands its processes what they need itself, as does the helper the
// one event socket.

namespace torvel::web
{

void markEveryDescriptorCloseOnExec();

} // namespace torvel::web
