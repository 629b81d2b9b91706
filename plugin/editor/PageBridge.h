#pragma once

#include "BrowserOptions.h"
#include "Processor.h"
#include "UserPresetStore.h"

#include <JuceHeader.h>

namespace torvel
{
/** The editor's side of the conversation with the page: the nine native
    functions the page calls, the events the push timer sends, and what the
    page is known to show, so that the page's own edits are never echoed.

    Message thread only. Ends every gesture the page left open when it goes. */
class PageBridge
{
public:
    /** Sends one event to the page; false when it was dropped (while the web view is hidden). */
    using EventSender = std::function<bool (const juce::Identifier& eventId, const juce::var& payload)>;

    /** view is the editor the page fills: torvelResize resizes it. */
    PageBridge (Processor& processor, juce::Component& view, UserPresetStore presetStore, EventSender sendEvent);
    ~PageBridge();

    /** The program's version as the page shows it. */
    static constexpr const char* versionText = "1.2.0";

    /** The nine native functions, in the order they are registered, each with
        its reply to a call whose arguments cannot be read. */
    std::vector<web::NativeFunctionEntry> nativeFunctions();

    /** One tick of the 30 Hz push timer: meters every tick (but a repeat that
        only lets the faceplate's bars fall on, see sendMeters); page state, AD/DA
        values and view on every second tick, each only when it changed. */
    void timerTick();

    /** The page has gone with its process: the gestures it left open end in
        the host, and nothing is sent until a new page says Hello (whose reply
        then carries the processor's state as it is by then). */
    void pageEnded();

    /** The user presets a page loaded now starts from (its initialisation
        datum torvelPresets): the file's text as the store reads it at start. */
    juce::String userPresetsText() { return presets.startupText(); }

    /** The presets the store holds for this run because the file could not
        take them, as a page loaded now is handed them (its initialisation datum
        torvelHeldPresets), as JSON text: {"put": {name: record}, "del": [names],
        "error": cause}, the cause named as torvelPresets names it; "{}" when
        none are held. */
    juce::String heldPresets() const;

    /** The Hello object; also remembers what the page now shows. */
    juce::var helloReply();

    /** Writes a parameter in its own units, clamped to its range; a value that
        is not finite changes nothing. Every change the host sees lies inside a
        gesture (the page's open one, or one of its own). */
    void setParam (const juce::String& id, double value);

    /** Writes a choice parameter when value is exactly one of the names. */
    void setChoice (const juce::String& id, const juce::StringArray& names, const juce::var& value);

    void handleHello (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done);
    void handleSetState (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done);
    void handleSetParam (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done);
    void handleGesture (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done);
    void handleClearPeak (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done);
    void handlePresets (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done);
    void handlePresetAdda (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done);
    void handleView (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done);
    void handleResize (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done);

    const juce::StringArray& getOpenGestures() const noexcept { return openGestures; }
    const juce::String& getSentStateJson() const noexcept { return sentStateJson; }
    const juce::String& getSentAddaJson() const noexcept { return sentAddaJson; }
    const juce::String& getSentView() const noexcept { return sentView; }
    bool isPageReady() const noexcept { return pageReady; }

private:
    void endOpenGestures();
    void applyDiff (const juce::var& diff);
    void rememberPageEdits (const juce::var& diff);
    void notifyHostOfPresetChange();
    void sendIfChanged (const juce::Identifier& eventId, const juce::var& value,
                        juce::var& sent, juce::String& sentJson, bool force);
    void sendMeters (const juce::var& payload);

    Processor& processor;
    juce::Component& view;
    UserPresetStore presets;
    EventSender sendEvent;

    juce::StringArray openGestures;   // ids whose gesture the page began and has not ended
    juce::var sentState;              // what the page is known to show
    juce::var sentAdda;
    juce::String sentStateJson;
    juce::String sentAddaJson;
    juce::String sentView;
    juce::String sentMetersJson;      // the last meter payload the page got, as single-line JSON (empty: one with a reading)
    int seenRevision = -1;            // the processor's state revision at the last check
    int tickCount = 0;                // ticks since the page became ready
    bool pageReady = false;           // the page has said Hello

    JUCE_DECLARE_NON_COPYABLE (PageBridge)
};
} // namespace torvel
