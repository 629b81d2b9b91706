#pragma once

// The helper's descriptors stay its own. WebKit starts its web and network
// processes from the helper with every descriptor not marked close-on-exec,
// and libraries in the helper make some without. So:
// - every file opened through open() or openat() is opened close-on-exec: the
//   helper's own definitions of them (CloseOnExec.cpp) stand in for the C
//   library's in the whole process, every library's calls included. This
//   reaches what is opened on the very way to starting a process, where nothing
//   else could (JavaScriptCore opens the random device there);
// - markEveryDescriptorCloseOnExec() marks whatever else is open (files the C
//   library opens for itself, as fopen() does, sockets, pipes, duplicates); the
//   helper calls it before each load, which may start a process.
// WebKit hands its processes what they need itself (their connections), as
// the helper does the one event socket.

namespace torvel::web
{

void markEveryDescriptorCloseOnExec();

} // namespace torvel::web
