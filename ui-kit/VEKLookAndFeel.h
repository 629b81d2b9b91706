#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vek::ui
{

/** The maker's hardware look for framework controls: machined metal knobs with
    a knurled skirt and an anodised cap, lever switches with an LED in a
    recessed slot, labels and text fields as dark LCD windows with amber text,
    and dark tooltips. Everything else is the framework's V4 look.
*/
class VEKLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VEKLookAndFeel();
    ~VEKLookAndFeel() override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VEKLookAndFeel)
};

} // namespace vek::ui
