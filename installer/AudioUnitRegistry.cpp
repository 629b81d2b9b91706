/*
 * Runs the installed replacement callback if there is one, otherwise the built-in refresh. The
 * callback sits in one static object that is read and written without a lock, so replacing it must
 * not overlap a refresh.
 */
#include "AudioUnitRegistry.h"

#include <juce_core/juce_core.h>

namespace vek::app
{

namespace
{
    void defaultRefresh()
    {
       #if JUCE_MAC
        juce::ChildProcess registrar;

        if (registrar.start ("killall -9 AudioComponentRegistrar",
                             juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            registrar.waitForProcessToFinish (3000);
       #endif
    }

    std::function<void()>& currentRefresh()
    {
        static std::function<void()> refresh;
        return refresh;
    }
}

void refreshAudioUnitRegistry()
{
    // An empty std::function tests false, which is how clearing the callback restores the default.
    if (const auto& refresh = currentRefresh())
        refresh();
    else
        defaultRefresh();
}

void setAudioUnitRegistryRefresh (std::function<void()> refresh)
{
    currentRefresh() = std::move (refresh);
}

} // namespace vek::app
