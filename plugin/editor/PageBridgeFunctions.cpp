// The nine native functions of torvel::PageBridge. Each answers exactly once,
// also when its arguments are unusable; then it changes nothing.
#include "Editor.h"
#include "FactoryPresets.h"
#include "PageBridge.h"
#include "PageState.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
    // Booleans are not numbers here, so callers that accept them test isBool as well. NaN and
    // infinity do pass as doubles: handleResize tests for them after rounding, and setParam drops
    // them for handlePresetAdda.
    bool isNumber (const juce::var& value)
    {
        return value.isInt() || value.isInt64() || value.isDouble();
    }

    bool isFiniteNumber (const juce::var& value)
    {
        return isNumber (value) && std::isfinite (static_cast<double> (value));
    }

    // Limits torvelSetParam and the presets' AD/DA part to these two prefixes. It proves no
    // parameter exists, so callers look the id up too.
    bool isAddaId (const juce::String& id)
    {
        return id.startsWith ("adda") || id.startsWith ("slam_");
    }

    bool isLeftAloneByPresets (const juce::String& id)
    {
        return std::any_of (presetExcludedIds.begin(), presetExcludedIds.end(),
                            [&id] (const char* excluded) { return id == excluded; });
    }

    bool holdsText (const juce::Array<juce::var>& array, const juce::String& text)
    {
        return std::any_of (array.begin(), array.end(), [&text] (const juce::var& v) { return v.toString() == text; });
    }

    /** Why the user preset store stored nothing, as the page is told it:
        "unreadable" (the file is there but cannot be read as presets),
        "tooLarge" (the file, or the presets with the patch, exceed the size
        limit) or "writeFailed"; in each case the file was left as it is and
        the store holds what the patch carried. Nothing for a patch the store
        cannot use at all. */
    const char* refusalCause (UserPresetStore::Refusal refusal)
    {
        switch (refusal)
        {
            case UserPresetStore::Refusal::unreadableFile: return "unreadable";
            case UserPresetStore::Refusal::tooLarge:       return "tooLarge";
            case UserPresetStore::Refusal::failedWrite:    return "writeFailed";
            // Both end in the null below, which refusalReply turns into a void reply instead of an
            // error object.
            case UserPresetStore::Refusal::none:
            case UserPresetStore::Refusal::badPatch:       break;
        }

        return nullptr;
    }

    /** {"error": cause}, or a void reply for a patch the store cannot use. */
    juce::var refusalReply (UserPresetStore::Refusal refusal)
    {
        const auto* cause = refusalCause (refusal);

        if (cause == nullptr)
            return {};

        auto* reply = new juce::DynamicObject();
        reply->setProperty ("error", cause);
        return juce::var (reply);
    }
}

juce::String PageBridge::heldPresets() const
{
    const auto& held = presets.getHeld();

    if (! held.has_value())
        return "{}";

    return held->patch.toJson (refusalCause (held->refusal));
}

//==============================================================================
void PageBridge::handleHello (const juce::Array<juce::var>&, web::NativeFunctionCompletion done)
{
    // From here on timerTick sends. helloReply also records what it hands out, so the next tick
    // compares against what this page was given.
    pageReady = true;
    done (helloReply());
}

void PageBridge::handleSetState (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done)
{
    if (args.size() == 1 && args[0].getDynamicObject() != nullptr)
    {
        // The order matters: rememberPageEdits reads the values back from the processor, so the
        // diff must have been applied by then.
        applyDiff (args[0]);
        rememberPageEdits (args[0]);
    }

    done (true);
}

// Applies only what the diff carries. A missing key reads as a void var, also inside a missing
// group, and setChoice ignores anything that is not a string, so a partial diff leaves the other
// settings as they are.
void PageBridge::applyDiff (const juce::var& d)
{
    using namespace params;

    if (const auto* v = d["v"].getDynamicObject())
        for (const auto& id : continuousParamIds)
            if (v->hasProperty (id))
                setParam (id, static_cast<double> (v->getProperty (id)));

    const auto circuits = d["circuits"], routes = d["routes"];
    setChoice ("voice", voiceChoices, d["voice"]);
    setChoice ("circuit_ember", circuitVariantChoices, circuits["Ember"]);
    setChoice ("circuit_alloy", circuitVariantChoices, circuits["Alloy"]);
    setChoice ("circuit_prism", circuitVariantChoices, circuits["Prism"]);
    setChoice ("route_body", routeChoices, routes["body"]);
    setChoice ("route_foundation", foundationRouteChoices, routes["foundation"]);
    setChoice ("route_silk", routeChoices, routes["silk"]);
    setChoice ("route_halo", routeChoices, routes["halo"]);
    setChoice ("band", bandChoices, d["band"]);
    setChoice ("quality", qualityNames, d["quality"]);

    const std::pair<const char*, const char*> switches[] = {
        { "gainmatch", "gainmatch" }, { "bypass", "bypass" }, { "shelf", "shelf" },
        { "linear", "linear_phase" }, { "latency", "latency_lock" }, { "smooth", "smooth" },
    };

    // The first name is the page's key, the second the parameter id. Only a real boolean counts; a
    // 1 or a "true" text is ignored.
    for (const auto& [key, id] : switches)
        if (const auto value = d[key]; value.isBool())
            setParam (id, static_cast<bool> (value) ? 1.0 : 0.0);

    bool chainChanged = false;

    if (const auto* chain = d["chain"].getArray(); chain != nullptr && chain->size() == 7)
    {
        juce::StringArray names;

        for (const auto& name : *chain)
            names.add (name.toString());

        // The chain is not a parameter, so no gesture tells the host about it. Comparing before
        // and after keeps a chain that ends up the same from raising a notification.
        const auto before = processor.getChainNames();
        processor.setChainFromNames (names);
        chainChanged = processor.getChainNames() != before;
    }

    // The list is complete, not a set of changes: a stage it does not name is switched on, so an
    // empty array switches every stage on, while a missing key touches none. setParam skips stages
    // that already stand right, so the host sees no gesture for them.
    if (const auto* off = d["off"].getArray())
        for (const auto& stage : stageNames)
            setParam ("on_" + stage, holdsText (*off, stage) ? 0.0 : 1.0);

    bool presetChanged = false;

    if (const auto preset = d["preset"]; preset.getDynamicObject() != nullptr)
    {
        const auto kind = preset["kind"].toString();
        const auto name = preset["name"].toString();

        if ((kind == "Factory" || kind == "User") && name.length() >= 1 && name.length() <= 60)
            presetChanged = processor.setPresetInfo (kind, name);
    }

    // One notification covers both changes and comes last, when the parameters, chain and preset
    // are all in place.
    if (chainChanged || presetChanged)
        notifyHostOfPresetChange();
}

// Folds the page's own edits into the remembered state, taking the values from the processor,
// where they are already clamped. Only keys named in the diff are touched: if the page sends band
// while the host has moved quality, the old quality stays remembered, and the next comparison in
// sendIfChanged still finds that difference.
void PageBridge::rememberPageEdits (const juce::var& d)
{
    const auto fresh = uiState (processor);
    auto* remembered = sentState.getDynamicObject();

    // Before the first Hello there is nothing to merge into, so the whole current state is taken.
    if (remembered == nullptr)
    {
        sentState = fresh;
        sentStateJson = singleLineJson (sentState);
        return;
    }

    for (const auto& [key, value] : d.getDynamicObject()->getProperties())
    {
        auto* sentGroup = remembered->getProperty (key).getDynamicObject();
        const auto freshValue = fresh[key];

        // Groups merge member by member: a diff with only circuits.Ember leaves the remembered
        // Alloy alone, so a host change to Alloy still goes out. A preset is replaced whole
        // because its kind and name belong together; arrays such as chain take the other branch
        // too.
        if (value.getDynamicObject() != nullptr && sentGroup != nullptr && key.toString() != "preset")
        {
            for (const auto& sub : value.getDynamicObject()->getProperties())
                if (const auto* freshGroup = freshValue.getDynamicObject(); freshGroup != nullptr && freshGroup->hasProperty (sub.name))
                    sentGroup->setProperty (sub.name, freshGroup->getProperty (sub.name));
        }
        else if (fresh.getDynamicObject()->hasProperty (key))
        {
            remembered->setProperty (key, freshValue);
        }
    }

    // sendIfChanged compares this text, not the var, so it must be rewritten after every merge.
    sentStateJson = singleLineJson (sentState);
}

void PageBridge::handleSetParam (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done)
{
    // Array's index operator yields a void var when out of range, so a call without arguments
    // gives an empty id here and is refused below.
    const auto id = args[0].toString();

    if (args.size() != 2 || ! isAddaId (id) || processor.apvts.getParameter (id) == nullptr
        || ! (isFiniteNumber (args[1]) || args[1].isBool()))
    {
        done (false);
        return;
    }

    // The value is in the parameter's own units; true counts as 1 and false as 0.
    setParam (id, static_cast<double> (args[1]));

    // Only this id is refreshed, with the value the processor now holds. Other AD/DA values the
    // host has moved stay different from the remembered ones and are still sent.
    if (auto* remembered = sentAdda.getDynamicObject())
        remembered->setProperty (id, addaState (processor)[juce::Identifier (id)]);

    sentAddaJson = singleLineJson (sentAdda);
    done (true);
}

void PageBridge::handleGesture (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done)
{
    if (args.size() == 2)
    {
        const auto phase = args[0].toString();
        const auto id = args[1].toString();

        if (auto* parameter = processor.apvts.getParameter (id))
        {
            if (phase == "begin")
            {
                // A repeated begin is swallowed so that begins and ends stay paired in the host:
                // begin, begin, end reaches it as one begin and one end. The list also lets
                // setParam write inside the open gesture, and endOpenGestures close what is left.
                if (! openGestures.contains (id))
                {
                    parameter->beginChangeGesture();
                    openGestures.add (id);
                }
            }
            else if (openGestures.contains (id))
            {
                // Any phase other than "begin" ends the gesture, but only one that the page
                // opened.
                parameter->endChangeGesture();
                openGestures.removeString (id);
            }
        }
    }

    done (true);
}

void PageBridge::handleClearPeak (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done)
{
    const auto which = args[0].toString();
    auto meters = processor.meterView();

    // The tests are negative so that any other word, or no argument, clears both sides: "input"
    // fails only the second test, "output" only this one.
    if (which != "output")
        meters.input().clearHeldPeak();

    if (which != "input")
        meters.output().clearHeldPeak();

    done (true);
}

void PageBridge::handlePresets (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done)
{
    const auto result = presets.applyPatch (args[0].toString());

    if (result.stored.has_value())
        done (*result.stored);
    else
        done (refusalReply (result.refusal));
}

void PageBridge::handlePresetAdda (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done)
{
    // If this is not an object, kind and name come out empty and nothing is applied.
    const auto o = args[0];
    const auto kind = o["kind"].toString();
    const auto name = o["name"].toString();

    if (kind == "Factory")
    {
        for (int i = 0; i < numFactoryPresets; ++i)
        {
            // The table holds UTF-8 bytes, so the name is decoded before the exact, case-sensitive
            // comparison.
            if (name == juce::String (juce::CharPointer_UTF8 (factoryPresets[(size_t) i].name)))
            {
                processor.applyFactoryPreset (i, false);
                break;
            }
        }
    }
    else if (kind == "User")
    {
        if (auto* adda = o["adda"].getDynamicObject())
        {
            // Each entry is judged alone: one that fails is skipped and the rest still apply.
            // Unlike handleSetParam, this leaves sentAdda untouched, so timerTick finds the new
            // values different and sends them to the page.
            for (const auto& [key, value] : adda->getProperties())
            {
                const auto id = key.toString();

                if (isAddaId (id) && ! isLeftAloneByPresets (id) && processor.apvts.getParameter (id) != nullptr
                    && (isNumber (value) || value.isBool()))
                    setParam (id, static_cast<double> (value));
            }
        }
    }

    done (true);
}

void PageBridge::handleView (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done)
{
    // Anything but "adda" means the main view, so no other name is stored.
    const juce::String wanted = args[0].toString() == "adda" ? "adda" : "main";
    // timerTick compares the processor's view with this, so the page's own switch is not sent back
    // to it.
    sentView = wanted;
    bool changed = false;
    {
        // Held only for the compare and the write. The host is told after release, because the
        // lock is not re-entrant and a host may call straight back into the processor.
        const juce::SpinLock::ScopedLockType lock (processor.presetInfo.lock);

        if (processor.presetInfo.view != wanted)
        {
            processor.presetInfo.view = wanted;
            changed = true;
        }
    }

    if (changed)
        notifyHostOfPresetChange();

    done (true);
}

void PageBridge::handleResize (const juce::Array<juce::var>& args, web::NativeFunctionCompletion done)
{
    if (args.size() == 1 && isNumber (args[0]))
    {
        const double wanted = std::round (static_cast<double> (args[0]));

        // NaN and infinity survive the rounding and must stop here, before the conversion to int.
        if (std::isfinite (wanted))
        {
            // Clamped as a double, since a huge request would not fit an int: 1e12 becomes 2379,
            // and 100 becomes 793.
            const int width = (int) juce::jlimit ((double) Editor::minimumWidth, (double) Editor::maximumWidth, wanted);

            // The height follows from the clamped width at the faceplate's aspect: 793 gives 496,
            // and 1110 gives 694.28, rounded to 694. An unchanged width causes no resize.
            if (width != view.getWidth())
                view.setBounds (view.getX(), view.getY(), width, (int) std::round (width * 992.0 / 1586.0));
        }
    }

    // Read back from the view, so the page learns the width in force even when its request was
    // clamped or ignored.
    done (view.getWidth());
}
} // namespace torvel
