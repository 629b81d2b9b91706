#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vek::app
{

/** The wizard's push button: a rounded metal key, red when it is the primary
    action. A click, Return or Space presses it.
*/
class MetalButton : public juce::Button
{
public:
    MetalButton (const juce::String& buttonText, bool isPrimary);
    ~MetalButton() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    bool keyPressed (const juce::KeyPress&) override;

    const bool primary;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetalButton)
};

} // namespace vek::app
