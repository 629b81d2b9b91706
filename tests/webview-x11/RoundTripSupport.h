#pragma once

#include <JuceHeader.h>

#include "Resource.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace torvel::testing
{
/** Milliseconds of waiting for the program, stretched by TORVEL_TIME_SCALE: a
    whole number that sanitizer build trees set, as their programs run several
    times slower. */
inline juce::uint32 scaledMilliseconds (juce::uint32 milliseconds)
{
    const char* text = std::getenv ("TORVEL_TIME_SCALE");
    return milliseconds * (juce::uint32) std::max (1, text != nullptr ? std::atoi (text) : 1);
}

/** A test page served as the resource provider serves a document. */
inline torvel::web::Resource htmlResource (const char* document)
{
    torvel::web::Resource resource;
    const auto* bytes = reinterpret_cast<const std::byte*> (document);
    resource.data.assign (bytes, bytes + std::strlen (document));
    resource.mimeType = "text/html";
    return resource;
}

/** Prints each expectation as it is checked and collects the failures. */
struct Check
{
    juce::StringArray failures;

    void expect (bool condition, const juce::String& what)
    {
        std::printf ("%s %s\n", condition ? "ok  " : "FAIL", what.toRawUTF8());

        if (! condition)
            failures.add (what);
    }
};

/** Runs with a home of its own, so the web view's data and any preset file go
    there and never into the real user's folders. */
struct TemporaryHome
{
    explicit TemporaryHome (const juce::String& prefix)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (prefix + juce::Uuid().toString()))
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
    }

    ~TemporaryHome() { folder.deleteRecursively(); }

    const juce::File folder;
};

/** A whole application around one run, as the standalone program is one: the
    run starts with the command line and a callback that ends the application
    with the run's exit code. */
class RoundTripApplication : public juce::JUCEApplicationBase
{
public:
    using Start = std::function<std::shared_ptr<void> (const juce::String& commandLine, std::function<void (int)> finish)>;

    RoundTripApplication (juce::String nameToUse, Start startRun)
        : applicationName (std::move (nameToUse)), start (std::move (startRun)) {}

    const juce::String getApplicationName() override { return applicationName; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void systemRequestedQuit() override { quit(); }
    void unhandledException (const std::exception*, const juce::String&, int) override {}

    void initialise (const juce::String& commandLine) override
    {
        run = start (commandLine, [this] (int result)
        {
            setApplicationReturnValue (result);
            quit();
        });
    }

    void shutdown() override { run.reset(); }

private:
    juce::String applicationName;
    Start start;
    std::shared_ptr<void> run;
};
} // namespace torvel::testing
