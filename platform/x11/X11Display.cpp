#include "X11Display.h"

namespace torvel::x11
{

namespace
{
    // The name the framework loads the library by.
    constexpr const char* x11LibraryName = "libX11.so.6";

    using InitThreads = int (*)();
    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
}

juce::String whyNoDisplay()
{
    const auto name = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});

    if (name.isEmpty())
        return "DISPLAY is not set";

    // Stays loaded: the framework opens it again for its own connection.
    static juce::DynamicLibrary x11;

    if (x11.getNativeHandle() == nullptr && ! x11.open (x11LibraryName))
        return juce::String ("the X library ") + x11LibraryName + " cannot be loaded";

    const auto initThreads = reinterpret_cast<InitThreads> (x11.getFunction ("XInitThreads"));
    const auto openDisplay = reinterpret_cast<OpenDisplay> (x11.getFunction ("XOpenDisplay"));
    const auto closeDisplay = reinterpret_cast<CloseDisplay> (x11.getFunction ("XCloseDisplay"));

    if (initThreads == nullptr || openDisplay == nullptr || closeDisplay == nullptr)
        return juce::String ("the X library ") + x11LibraryName + " lacks XInitThreads, XOpenDisplay or XCloseDisplay";

    // The framework makes Xlib thread-safe before its own first call, which
    // must come before any other: this call is now the first.
    initThreads();

    auto* display = openDisplay (name.toRawUTF8());

    if (display == nullptr)
        return "cannot open display \"" + name + "\"";

    closeDisplay (display);
    return {};
}

} // namespace torvel::x11
