#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vek::app
{

/** Return and Space press a wizard button that has the keyboard focus (the
    framework's buttons take Return alone), as a click would: a row toggles.
    True when the key was used.
*/
inline bool pressOnReturnOrSpace (juce::Button& button, const juce::KeyPress& key)
{
    if (! button.isEnabled()
        || ! (key.isKeyCode (juce::KeyPress::returnKey) || key.isKeyCode (juce::KeyPress::spaceKey)))
        return false;

    button.triggerClick();
    return true;
}

} // namespace vek::app
