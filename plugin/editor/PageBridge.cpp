#include "PageBridge.h"

#include "MeterPayload.h"
#include "PageNumber.h"
#include "PageState.h"

#include <cmath>

namespace torvel
{
PageBridge::PageBridge (Processor& processorToUse, juce::Component& viewToResize,
                        UserPresetStore presetStore, EventSender sender)
    : processor (processorToUse), view (viewToResize), presets (std::move (presetStore)), sendEvent (std::move (sender))
{
}

PageBridge::~PageBridge()
{
    endOpenGestures();
}

void PageBridge::endOpenGestures()
{
    // A gesture the page began is never left open in the host.
    for (const auto& id : openGestures)
        if (auto* parameter = processor.apvts.getParameter (id))
            parameter->endChangeGesture();

    openGestures.clear();
}

void PageBridge::pageEnded()
{
    endOpenGestures();
    pageReady = false;
    tickCount = 0;
}

std::vector<web::NativeFunctionEntry> PageBridge::nativeFunctions()
{
    using Handler = void (PageBridge::*) (const juce::Array<juce::var>&, web::NativeFunctionCompletion);
    using UnreadableReply = juce::var (*) (PageBridge&);

    // A call whose arguments cannot be read gets what each function answers
    // unusable arguments, and changes nothing (torvelHello takes none at all).
    const auto yes = [] (PageBridge&) { return juce::var (true); };
    const struct { const char* name; Handler handler; UnreadableReply unreadable; } table[] = {
        { "torvelHello", &PageBridge::handleHello, [] (PageBridge& b) { b.pageReady = true; return b.helloReply(); } },
        { "torvelSetState", &PageBridge::handleSetState, yes },
        { "torvelSetParam", &PageBridge::handleSetParam, [] (PageBridge&) { return juce::var (false); } },
        { "torvelGesture", &PageBridge::handleGesture, yes },
        { "torvelClearPeak", &PageBridge::handleClearPeak, yes },
        { "torvelPresets", &PageBridge::handlePresets, [] (PageBridge&) { return juce::var(); } },
        { "torvelPresetAdda", &PageBridge::handlePresetAdda, yes },
        { "torvelView", &PageBridge::handleView, yes },
        { "torvelResize", &PageBridge::handleResize, [] (PageBridge& b) { return juce::var (b.view.getWidth()); } },
    };

    std::vector<web::NativeFunctionEntry> functions;

    for (const auto& [name, handler, unreadable] : table)
        functions.push_back ({ name,
                               [this, handler = handler] (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done)
                               {
                                   (this->*handler) (args, std::move (done));
                               },
                               [this, unreadable = unreadable] { return unreadable (*this); } });

    return functions;
}

//==============================================================================
juce::var PageBridge::helloReply()
{
    auto* hello = new juce::DynamicObject();
    juce::var reply (hello);

    hello->setProperty ("state", uiState (processor));
    hello->setProperty ("adda", addaState (processor));
    hello->setProperty ("factory", factoryList (processor));
    sentView = currentView (processor);
    hello->setProperty ("view", sentView);
    hello->setProperty ("version", versionText);
    hello->setProperty ("host", juce::String (juce::PluginHostType().getHostDescription()));
    hello->setProperty ("format", juce::String (juce::AudioProcessor::getWrapperTypeDescription (processor.wrapperType)));

    // Copies: the remembered state is edited in place later, the reply is not.
    sentState = hello->getProperty ("state").clone();
    sentAdda = hello->getProperty ("adda").clone();
    sentStateJson = singleLineJson (sentState);
    sentAddaJson = singleLineJson (sentAdda);
    sentMetersJson = {};   // a page that says Hello (again) has no meters yet
    seenRevision = processor.stateRevision.load();
    return reply;
}

void PageBridge::timerTick()
{
    if (! pageReady)
        return;

    sendMeters (makeMeterPayload (processor));

    // The count only needs its parity: it wraps long before it could overflow.
    const int count = tickCount;
    tickCount = (count + 1) & 0x3fffffff;

    if (count % 2 == 0)
        return;

    const int revision = processor.stateRevision.load();
    const bool revisionMoved = revision != seenRevision;
    seenRevision = revision;

    sendIfChanged ("torvelState", uiState (processor), sentState, sentStateJson, revisionMoved);
    sendIfChanged ("torvelAdda", addaState (processor), sentAdda, sentAddaJson, revisionMoved);

    if (revisionMoved)
    {
        const auto processorView = currentView (processor);

        if (processorView != sentView)
        {
            sentView = processorView;
            sendEvent ("torvelView", processorView);
        }
    }
}

void PageBridge::sendIfChanged (const juce::Identifier& eventId, const juce::var& value,
                                juce::var& sent, juce::String& sentJson, bool force)
{
    const auto json = singleLineJson (value);

    if (force || json != sentJson)
    {
        // Remembered whether or not the event gets through: a hidden page
        // catches up from the next change on.
        sent = value;
        sentJson = json;
        sendEvent (eventId, value);
    }
}

void PageBridge::sendMeters (const juce::var& payload)
{
    // A payload that repeats the last one with no level or bar in it (nothing was played since
    // the last tick) would only let the faceplate's LED bars fall on, and its meter intake lets
    // them fall on by itself, tick by tick, until they are dark: it is not sent. An idle page
    // then gets nothing at all. The AD/DA screen times its needles' glide by the events it gets,
    // so while it shows, every payload goes. A payload with a reading always goes, so only one
    // without is ever written out for the comparison.
    const bool comparable = ! carriesReading (payload);
    auto json = comparable ? singleLineJson (payload) : juce::String();

    if (comparable && json == sentMetersJson && sentView == "main")
        return;

    // Remembered only once the page has it: a hidden view's page catches up on the next tick.
    // Empty stands for a payload that was not compared, which no later one repeats.
    if (sendEvent ("torvelMeters", payload))
        sentMetersJson = std::move (json);
    else
        sentMetersJson = {};
}

//==============================================================================
void PageBridge::setParam (const juce::String& id, double value)
{
    auto* parameter = processor.apvts.getParameter (id);

    if (parameter == nullptr)
        return;

    const auto units = parameterValueFromPage (value, parameter->getNormalisableRange());

    if (! units.has_value())
        return;

    const float target = juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (*units));

    if (! (std::abs (target - parameter->getValue()) >= 0.000001f))
        return;

    if (openGestures.contains (id))
    {
        parameter->setValueNotifyingHost (target);
        return;
    }

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (target);
    parameter->endChangeGesture();
}

void PageBridge::setChoice (const juce::String& id, const juce::StringArray& names, const juce::var& value)
{
    if (! value.isString())
        return;

    const int index = names.indexOf (value.toString(), false);

    if (index >= 0)
        setParam (id, index);
}

void PageBridge::notifyHostOfPresetChange()
{
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails {}
                                     .withProgramChanged (true)
                                     .withNonParameterStateChanged (true));
}
} // namespace torvel
