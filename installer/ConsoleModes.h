#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

namespace vek::app
{

class Payload;

/** Exit codes of the console modes, and of a window that cannot be opened. */
namespace exitcode
{
    constexpr int ok = 0;
    constexpr int installFailed = 1;   // install: at least one bundle failed
    constexpr int snapshotFailed = 1;  // snapshot: a picture could not be written
    constexpr int usage = 2;           // any mode: a command line that cannot be used, or no home folder for it
    constexpr int noProduct = 3;       // verify or install: no valid product configuration
    constexpr int broken = 4;          // verify: no bundle, or a broken one
    constexpr int noDisplay = 5;       // window mode: no display to open the window on
}

/** Opens the file named by "--payload-file" in the payload. Returns the console
    line that says why it cannot be used, or an empty text when it is in force.
*/
juce::String openPayloadFile (Payload& payload, const juce::File& file);

/** Verify mode: names the payload mode and the product, then reads every
    bundle through, one line each; returns the exit code.
*/
int runVerify (const Payload& payload, std::FILE* out);

/** Install mode: installs every bundle below root (the home folder when
    empty), standalone applications only when asked; one line each; returns the
    exit code. Never refreshes the Audio Unit registry.
*/
int runInstall (const Payload& payload, const juce::File& root, bool standalone, std::FILE* out);

} // namespace vek::app
