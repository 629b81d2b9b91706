#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel::web
{

/** What the web view shows once its page has stopped for good (its processes
    kept failing): a dark panel that says so and how to get the page back. */
class StoppedNotice : public juce::Component
{
public:
    StoppedNotice();

    void paint (juce::Graphics& g) override;

    static constexpr const char* headline = "The faceplate stopped.";
    static constexpr const char* advice = "Close this window and open it again to bring it back.";

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StoppedNotice)
};

} // namespace torvel::web
