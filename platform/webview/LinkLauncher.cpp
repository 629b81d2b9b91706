#include "LinkLauncher.h"

namespace torvel::web
{

void SystemLinkLauncher::open (const juce::String& url)
{
    // Reap the openers that have finished (isRunning waits for them).
    running.erase (std::remove_if (running.begin(), running.end(),
                                   [] (const auto& process) { return ! process->isRunning(); }),
                   running.end());

    auto process = std::make_unique<juce::ChildProcess>();

    if (process->start (juce::StringArray { "xdg-open", url }, 0))
        running.push_back (std::move (process));
}

} // namespace torvel::web
