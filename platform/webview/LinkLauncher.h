#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <vector>

namespace torvel::web
{

/** Opens an address outside the web view, in the user's browser or mail
    program. Tests put a recorder in its place. */
class LinkLauncher
{
public:
    virtual ~LinkLauncher() = default;
    virtual void open (const juce::String& url) = 0;
};

/** Starts xdg-open with the address as its one argument, never through a
    shell, so nothing in the address can change what runs. */
class SystemLinkLauncher : public LinkLauncher
{
public:
    void open (const juce::String& url) override;

private:
    std::vector<std::unique_ptr<juce::ChildProcess>> running;
};

} // namespace torvel::web
