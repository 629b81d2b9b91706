// Saving and restoring the whole state of torvel::Processor: the parameter tree
// as XML in the framework's binary wrapper, with the chain order, the preset
// reference, the view, the editor width and the program on its root.
#include "FactoryPresets.h"
#include "Processor.h"
#include "StateXmlGuard.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace torvel
{
namespace
{
    const juce::String stateVersion { "1.2.0" };

    // A saved state nests two levels (root and parameters); room is left for
    // whatever a later build may add, but not for a stack-exhausting depth.
    constexpr int maxStateDepth = 16;

    // The framework's binary wrapper for XML: the magic "VC2!", the text length
    // (little-endian), the UTF-8 text and a zero byte. The text is checked for
    // plain, complete, shallow markup and valid UTF-8 before the parser sees it.
    std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
    {
        constexpr juce::uint32 magic = 0x21324356;

        if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
            return {};

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        if (length <= 0)
            return {};

        const auto* text = static_cast<const char*> (data) + 8;
        const auto size = (int) strnlen (text, (size_t) juce::jmin (length, sizeInBytes - 8));

        if (! juce::CharPointer_UTF8::isValidString (text, size)
            || ! isShallowCompleteXml ({ text, (size_t) size }, maxStateDepth))
            return {};

        return juce::parseXML (juce::String::fromUTF8 (text, size));
    }

    // Plain decimal notation, as the framework writes values; "nan", "inf", hex
    // and trailing text are refused, and so is anything a float cannot hold.
    bool isFiniteNumberText (const juce::String& text)
    {
        const auto trimmed = text.trim();
        auto p = trimmed.getCharPointer();

        if (*p == '+' || *p == '-')
            ++p;

        int digits = 0;
        for (; p.isDigit(); ++p)
            ++digits;

        if (*p == '.')
            for (++p; p.isDigit(); ++p)
                ++digits;

        if (digits == 0)
            return false;

        if (*p == 'e' || *p == 'E')
        {
            ++p;
            if (*p == '+' || *p == '-')
                ++p;
            if (! p.isDigit())
                return false;
            while (p.isDigit())
                ++p;
        }

        if (! p.isEmpty())
            return false;

        const double value = trimmed.getDoubleValue();
        return std::isfinite (value) && std::abs (value) <= (double) std::numeric_limits<float>::max();
    }
} // namespace

void Processor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    state.setProperty ("chain", getChainNames().joinIntoString (","), nullptr);

    juce::String name, kind, view;
    {
        const juce::SpinLock::ScopedLockType lock (presetInfo.lock);
        name = presetInfo.name;
        kind = presetInfo.kind;
        view = presetInfo.view;
    }

    state.setProperty ("preset", name, nullptr);
    state.setProperty ("presetKind", kind, nullptr);
    state.setProperty ("view", view, nullptr);
    state.setProperty ("editorWidth", editorWidth.load(), nullptr);
    state.setProperty ("program", presetInfo.program.load(), nullptr);
    state.setProperty ("version", stateVersion, nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void Processor::replaceUnreadableParameterValues (juce::ValueTree& state) const
{
    // The framework binds a parameter to any child carrying its id, whatever the child's type.
    for (auto child : state)
    {
        const auto* parameter = apvts.getParameter (child.getProperty ("id").toString());
        if (parameter == nullptr || ! child.hasProperty ("value"))
            continue;

        const auto& value = child.getProperty ("value");
        if (! (value.isString() && isFiniteNumberText (value.toString())))
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateXml (data, sizeInBytes);
    const auto type = apvts.state.getType().toString();

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (type))
        return;

    // A tag in another letter case is accepted, but the live tree must keep the
    // proper type or the next save would write a root no restore expects.
    xml->setTagName (type);

    auto restored = juce::ValueTree::fromXml (*xml);
    replaceUnreadableParameterValues (restored);
    apvts.replaceState (restored);

    for (auto* each : getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        const auto* raw = parameter != nullptr ? apvts.getRawParameterValue (parameter->paramID) : nullptr;
        if (raw == nullptr)
            continue;

        const float target = parameter->convertTo0to1 (raw->load());
        if (std::abs (target - parameter->getValue()) > 1.0e-5f)
            parameter->setValueNotifyingHost (target);
    }

    // Read wide, so that a huge number clamps rather than wraps.
    const juce::int64 program = restored.getProperty ("program", presetInfo.program.load());
    presetInfo.program.store ((int) juce::jlimit ((juce::int64) 0, (juce::int64) numFactoryPresets - 1, program));

    const auto chain = restored.getProperty ("chain", params::stageNames.joinIntoString (",")).toString();
    setChainFromNames (juce::StringArray::fromTokens (chain, ",", {}));

    setPresetInfo (restored.getProperty ("presetKind", "Factory").toString(),
                   restored.getProperty ("preset", "Warm Start").toString());

    const juce::String view = restored.getProperty ("view").toString() == "adda" ? "adda" : "main";
    {
        const juce::SpinLock::ScopedLockType lock (presetInfo.lock);
        if (presetInfo.view != view)
            presetInfo.view = view;
    }

    const juce::int64 width = restored.getProperty ("editorWidth", 0);
    editorWidth.store ((int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                           (juce::int64) std::numeric_limits<int>::max(), width));
    stateRevision.fetch_add (1);
}
} // namespace torvel
