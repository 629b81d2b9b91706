// The standalone program's entry point: the framework's standalone application,
// once a window can be made at all.
//
// The framework's wrapper makes its window as soon as it starts, and a window
// made without a connection to an X display crashes the program inside the
// framework. So the display is checked first, before the framework is set up:
// without one the program says so on one line of standard error and ends with
// its own status.
#include "X11Display.h"

#include <JuceHeader.h>

#include <cstdio>

// Defined by the framework's standalone wrapper.
juce::JUCEApplicationBase* juce_CreateApplication();

namespace
{
// The same status Quillon Installer ends with when it has no display.
constexpr int noDisplayExitStatus = 5;
} // namespace

int main (int argc, char* argv[])
{
    if (const auto reason = torvel::x11::whyNoDisplay(); reason.isNotEmpty())
    {
        std::fprintf (stderr, "error: TORVEL needs a graphical display to show its window, and has none: %s\n", reason.toRawUTF8());
        return noDisplayExitStatus;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
