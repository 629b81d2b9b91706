#pragma once

#include "../processor/HostRecorder.h"
#include "JsonText.h"
#include "PublishedMeters.h"
#include "NativeFunctionDispatcher.h"
#include "PageBridge.h"

#include <gtest/gtest.h>

namespace torvel::testing
{
/** A folder of its own under the temporary folder, removed afterwards. */
struct TemporaryFolder
{
    TemporaryFolder()
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("torvel-editor-test-" + juce::Uuid().toString());
        folder.createDirectory();
    }

    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::File folder;
};

/** A page bridge on a real processor, called the way the page calls it:
    invoke messages as JSON text through the web view layer's dispatcher. */
struct BridgeFixture
{
    BridgeFixture()
    {
        view.setBounds (10, 20, 1110, 694);
        dispatcher = std::make_unique<web::NativeFunctionDispatcher> (
            bridge->nativeFunctions(),
            [this] (const juce::String& eventId, const juce::var& payload)
            {
                ASSERT_EQ (eventId, web::NativeFunctionDispatcher::completeEventId);
                replies.add (web::toJson (payload["result"]));
            });
    }

    /** Calls a native function with its arguments given as a JSON array text;
        returns its one reply as JSON text. */
    juce::String call (const juce::String& name, const juce::String& params = "[]")
    {
        const int before = replies.size();
        dispatcher->handlePageMessage ("{\"eventId\":\"__juce__invoke\",\"payload\":{\"name\":"
                                       + web::toJson (name) + ",\"params\":" + params + ",\"resultId\":7}}");
        EXPECT_EQ (replies.size(), before + 1) << name << " " << params;
        return replies.size() == before + 1 ? replies[before] : juce::String ("<no single reply>");
    }

    /** The events sent since the last look, each as "id json". */
    juce::StringArray takeEvents()
    {
        auto taken = events;
        events.clear();
        return taken;
    }

    /** Event ids only, since the last look. */
    juce::StringArray takeEventIds()
    {
        juce::StringArray ids;

        for (const auto& event : takeEvents())
            ids.add (event.upToFirstOccurrenceOf (" ", false, false));

        return ids;
    }

    float units (const juce::String& id) const
    {
        return processor.apvts.getRawParameterValue (id)->load();
    }

    void setUnits (const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    TemporaryFolder temporary;
    juce::File presetsFile = temporary.folder.getChildFile ("Quillon/TORVEL/User Presets.json");
    Processor processor;
    juce::Component view;
    juce::StringArray events;
    bool pageHidden = false;   // events are dropped, as while the web view is hidden
    std::unique_ptr<PageBridge> bridge = std::make_unique<PageBridge> (
        processor, view, UserPresetStore (presetsFile),
        [this] (const juce::Identifier& eventId, const juce::var& payload)
        {
            if (pageHidden)
                return false;

            events.add (eventId.toString() + " " + web::toJson (payload));
            return true;
        });
    std::unique_ptr<web::NativeFunctionDispatcher> dispatcher;
    juce::StringArray replies;
};
} // namespace torvel::testing
