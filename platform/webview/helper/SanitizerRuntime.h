#pragma once

// In the sanitizer builds the web process extension is instrumented like the
// rest of our code, so it needs the sanitizer's runtime in WebKit's web
// process, loaded before anything else there: a runtime that arrives later,
// with the extension, refuses to start, and the web process dies. WebKit's
// processes are started from the helper and inherit its environment, so the
// helper names the runtime it was itself linked with in LD_PRELOAD for them.
// The sanitizer options (ASAN_OPTIONS, TSAN_OPTIONS, ...) reach them the same
// way, so their reports go where the helper's go. Other builds are left as
// they are.

namespace torvel::web
{

/** Call before anything starts a process (before GTK is initialised). */
void preloadSanitizerRuntimeInWebKitProcesses();

} // namespace torvel::web
