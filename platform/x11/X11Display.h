#pragma once

#include <juce_core/juce_core.h>

namespace torvel::x11
{

/** Why no window can be opened on an X display, or an empty text when one can.

    The framework connects to the display the first time a window is made, and
    a window made without a connection crashes the program. This opens and
    closes the display named by DISPLAY beforehand, with the X library the
    framework loads itself (libX11 is loaded at run time, so a program built
    with it still starts on a machine without it).

    Where DISPLAY is unset the framework would try ":0.0"; this does not. A
    program started from a console or a remote shell without a display has
    none of its own, and whatever runs on display :0 (another user's session,
    another program's virtual display) is not it.
*/
juce::String whyNoDisplay();

} // namespace torvel::x11
