#include "SanitizerRuntime.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

// A function of each runtime, to find the library that holds it (GCC links
// the runtime as a shared library). Only one sanitizer that needs its runtime
// first is ever built in: AddressSanitizer (with the undefined-behaviour
// checks, whose runtime may come later) or ThreadSanitizer.
#if defined (__SANITIZE_ADDRESS__)
extern "C" void __asan_init();
#define TORVEL_SANITIZER_RUNTIME_ENTRY __asan_init
#elif defined (__SANITIZE_THREAD__)
extern "C" void __tsan_init();
#define TORVEL_SANITIZER_RUNTIME_ENTRY __tsan_init
#endif

namespace torvel::web
{

void preloadSanitizerRuntimeInWebKitProcesses()
{
#ifdef TORVEL_SANITIZER_RUNTIME_ENTRY
    Dl_info runtime {};

    if (::dladdr (reinterpret_cast<void*> (&TORVEL_SANITIZER_RUNTIME_ENTRY), &runtime) == 0 || runtime.dli_fname == nullptr)
        return;

    // First, ahead of anything preloaded already.
    std::string preload = runtime.dli_fname;

    if (const char* already = std::getenv ("LD_PRELOAD"); already != nullptr && *already != '\0')
        preload += std::string (":") + already;

    ::setenv ("LD_PRELOAD", preload.c_str(), 1);
#endif
}

} // namespace torvel::web
