#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vek::app
{

/** One installable bundle on the options page: a tick box, the format's label
    and, on the right, where it goes. A click, Return or Space toggles it.
*/
class CheckRow : public juce::Button
{
public:
    CheckRow (const juce::String& label, const juce::String& detailText);
    ~CheckRow() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    bool keyPressed (const juce::KeyPress&) override;

    const juce::String detail;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CheckRow)
};

} // namespace vek::app
