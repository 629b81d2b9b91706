/*
 * Exercises saving and restoring of plugin state, from exact round trips to damaged blocks. A
 * block is XML text inside JUCE's binary wrapper, so the helpers convert between processor, block,
 * element tree and plain text, and a test edits whichever form suits the damage it needs. Two
 * outcomes are kept apart: a block that cannot be used leaves the processor untouched and its
 * revision unchanged, while a usable block with bad details is adopted, each detail falling back
 * by its own rule, and raises the revision by one. Targets are usually set to values unlike the
 * defaults, so that kept, defaulted and restored values can be told apart.
 */
#include "HostRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
using torvel::Processor;
using torvel::testing::HostRecorder;
using torvel::testing::unitsOf;

juce::MemoryBlock save (Processor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (Processor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// The caller owns the tree, and it is independent of the block and the processor, so tests can
// edit it freely.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::MemoryBlock blockOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// The wrapper written by hand, so that the text can be anything.
juce::MemoryBlock blockOfText (const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // The wrapper is a four-byte marker, the text length in bytes, the text, and a closing zero
    // that the length does not count. Both numbers are written in little-endian order.
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return block;
}

// Finds the first PARAM child with this id, or null if there is none. The element still belongs to
// root, so the pointer must not outlive it, and edits through it change root itself.
juce::XmlElement* paramElement (juce::XmlElement& root, const juce::String& id)
{
    for (auto* child : root.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return child;
    return nullptr;
}

// These readers return a copy made while the lock is held, so the comparison in a test runs
// without the lock.
juce::String presetKind (Processor& p) { const juce::SpinLock::ScopedLockType l (p.presetInfo.lock); return p.presetInfo.kind; }
juce::String presetName (Processor& p) { const juce::SpinLock::ScopedLockType l (p.presetInfo.lock); return p.presetInfo.name; }
juce::String view (Processor& p) { const juce::SpinLock::ScopedLockType l (p.presetInfo.lock); return p.presetInfo.view; }

void setView (Processor& p, const char* v)
{
    const juce::SpinLock::ScopedLockType l (p.presetInfo.lock);
    p.presetInfo.view = v;
}

// The default order turned round. Targets start with it, so a chain that was kept looks different
// from one that fell back to the default.
const juce::StringArray reversedChain { "preamp", "silk", "halo", "spread", "foundation", "bond", "body" };

// Moves each parameter off its default before saving, since one that was left out of the state
// would otherwise come back right by accident. The order, preset reference, view, width and
// program are given unusual values for the same reason.
TEST (PluginState, RoundTripsEveryParameterAndTheNonParameterState)
{
    Processor source;
    int index = 0;
    for (auto* each : source.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        ASSERT_NE (parameter, nullptr);
        // A spread of values off the default, so that a missed parameter shows.
        float value = std::fmod (0.618034f * (float) ++index, 1.0f);
        // Keeps a distance from the default. The thirteenth parameter, route_body, gets 13 *
        // 0.618034, which leaves 0.034 against a default of 0, so it is turned into 0.966.
        if (std::abs (value - parameter->getDefaultValue()) < 0.1f)
            value = 1.0f - value;
        parameter->setValueNotifyingHost (value);
        // voice gets 0.236, which is 0.47 of an index on a list ending at 2 and snaps to 0, its
        // default. Such a parameter is sent to the far end of its range instead.
        if (parameter->getValue() == parameter->getDefaultValue()) // a choice can snap back onto it
            parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
        ASSERT_NE (parameter->getValue(), parameter->getDefaultValue()) << parameter->paramID;
    }
    source.setChainFromNames ({ "halo", "preamp", "body", "silk", "bond", "spread", "foundation" });
    // Quotes, angle brackets, an ampersand and a non-ASCII letter have to survive both XML
    // escaping and UTF-8 encoding.
    source.setPresetInfo ("User", juce::CharPointer_UTF8 ("Bus \"Glue\" <late> & na\xc3\xafve"));
    setView (source, "adda");
    source.editorWidth = 1234;
    source.presetInfo.program = 7;

    Processor restored;
    // Attached before the restore so that it records what the host is told while the state is
    // applied.
    HostRecorder host (restored);
    restore (restored, save (source));

    for (auto* each : source.getParameters())
    {
        const auto& id = dynamic_cast<juce::RangedAudioParameter*> (each)->paramID;
        EXPECT_EQ (restored.apvts.getRawParameterValue (id)->load(), source.apvts.getRawParameterValue (id)->load()) << id;
    }
    EXPECT_FALSE (host.changed.empty());
    // A restore is not a user's movement, so changes are announced without gestures around them.
    EXPECT_TRUE (host.gestures.empty());
    EXPECT_EQ (restored.getChainNames(), source.getChainNames());
    EXPECT_EQ (presetKind (restored), "User");
    EXPECT_EQ (presetName (restored), presetName (source));
    EXPECT_EQ (view (restored), "adda");
    EXPECT_EQ (restored.editorWidth.load(), 1234);
    EXPECT_EQ (restored.getCurrentProgram(), 7);
    EXPECT_EQ (restored.stateRevision.load(), 1);

    // What was restored saves back to the very same block.
    EXPECT_EQ (save (restored), save (source));
}

// Feeds one processor a series of blocks that must be refused as a whole. Comparing the complete
// saved block after each one shows that nothing was applied halfway, and since the same processor
// is used throughout, damage from one case would carry into the next.
TEST (PluginState, UnusableBlocksChangeNothing)
{
    Processor processor;
    // With parameters at their defaults, a refused block that reset them would go unnoticed.
    torvel::testing::moveEverythingOffDefault (processor);
    processor.setPresetInfo ("User", "Kept");
    setView (processor, "adda");
    processor.editorWidth = 900;
    processor.presetInfo.program = 9;

    const auto good = save (processor);
    // Cuts out the bare text by skipping the eight header bytes and dropping the closing zero,
    // hence 8 + 1 = 9 bytes less than the block.
    const std::string goodText (static_cast<const char*> (good.getData()) + 8, good.getSize() - 9);
    // Overwrites one 32-bit word of a copy of the good block: offset 0 is the marker and offset 4
    // the text length.
    const auto withWord = [&good] (size_t offset, juce::uint32 word)
    {
        auto block = good;
        std::memcpy (static_cast<char*> (block.getData()) + offset, &word, 4);
        return block;
    };
    const auto textBlock = blockOfText;
    // Puts depth empty elements inside each other just before the closing root tag, whose nine
    // characters are cut off and added again. The result is well-formed, so depth is the only
    // reason to refuse it.
    const auto nested = [&goodText] (int depth)
    {
        std::string text = goodText.substr (0, goodText.size() - 9); // open before "</TORVEL>"
        for (int i = 0; i < depth; ++i)
            text += "<N>";
        for (int i = 0; i < depth; ++i)
            text += "</N>";
        return text + "</TORVEL>";
    };
    std::string badUtf8 = goodText;
    // The preset name appears as plain text in the XML, which makes it a handy place for the bytes
    // FF and FE; neither can occur in UTF-8.
    badUtf8.replace (badUtf8.find ("Kept"), 4, "K\xff\xfept");
    juce::XmlElement otherRoot (*xmlOf (good));
    // Only one letter longer than the real tag, so a comparison of the beginning alone would
    // accept it.
    otherRoot.setTagName ("TORVELS");

    // The cases go from the wrapper inwards: size, marker and length first, then text that is no
    // tree or has the wrong root, then broken or over-deep markup. Those with heat at 99 would
    // visibly change a parameter if a lenient parser took the readable part. The length 0x80000000
    // is the most negative 32-bit integer.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "another magic", withWord (0, 0x21324357) },
        { "zero length", withWord (4, 0) },
        { "negative length", withWord (4, 0x80000000u) },
        { "no XML", textBlock ("not a tree at all") },
        { "another root", blockOf (otherRoot) },
        { "another root, no children", textBlock ("<STATE/>") },
        { "cut inside the root tag", textBlock (goodText.substr (0, 70)) },
        { "cut among the parameters", textBlock (goodText.substr (0, goodText.size() / 2)) },
        { "text after the root", textBlock (goodText + " and more") },
        { "invalid UTF-8", textBlock (badUtf8) },
        { "nested deeper than any state", textBlock (nested (20)) },
        { "nested deep enough to exhaust the stack", textBlock (nested (100000)) },
        { "entity defined in a DTD",
          textBlock ("<?xml version=\"1.0\"?><!DOCTYPE TORVEL [<!ENTITY x \"<PARAM id='heat' value='99'/>\">]>"
                     "<TORVEL>&x;</TORVEL>") },
        { "repeated attribute", textBlock ("<TORVEL><PARAM id=\"heat\" value=\"99\" value=\"1\"/></TORVEL>") },
        { "unquoted attribute", textBlock ("<TORVEL view=adda><PARAM id=\"heat\" value=\"99\"/></TORVEL>") },
    };

    HostRecorder host (processor);
    for (const auto& [what, block] : cases)
    {
        restore (processor, block);
        EXPECT_EQ (save (processor), good) << what;
        // A refused block must not count as a new state, so the revision stays at 0.
        EXPECT_EQ (processor.stateRevision.load(), 0) << what;
    }
    // A null pointer with a size above zero must be turned away before the data is read.
    processor.setStateInformation (nullptr, 64);
    EXPECT_EQ (save (processor), good);
    EXPECT_TRUE (host.changed.empty());
    // A refusal is also silent: the host hears of no change.
    EXPECT_TRUE (host.notices.empty());
}

// One edit of the saved root element and everything the target should hold afterwards. The
// expected fields are spelled out in full, so a case also shows that an edit to one attribute
// leaves the others alone.
struct AttributeCase
{
    const char* what;
    std::vector<std::pair<const char*, const char*>> edits; // a null value removes the attribute
    int program;
    juce::StringArray chain;
    const char* kind;
    const char* name;
    const char* view;
    int width;
};

// The fallback depends on the attribute. A program number is held within 0 to 24, letters read as
// 0, and a missing one keeps the target's 6; 4294967296 is 2^32, which would wrap to 0 in 32 bits
// but must give 24. A known factory name decides the program over the number, so "Open Stage"
// gives 3 despite 99. A missing chain means the default order, while a malformed one keeps the
// order the target had. An unreadable or missing width becomes 0.
TEST (PluginState, RootAttributesRestoreWithTheirDefaultsAndBounds)
{
    const auto defaultChain = torvel::params::stageNames;
    const juce::StringArray custom { "halo", "silk", "preamp", "body", "bond", "foundation", "spread" };

    // The source block carries: default chain, "User" / "Mine", view "main", width 500, program 12.
    const std::vector<AttributeCase> cases {
        { "as saved", {}, 12, defaultChain, "User", "Mine", "main", 500 },
        { "program above 24", { { "program", "99" } }, 24, defaultChain, "User", "Mine", "main", 500 },
        { "program below 0", { { "program", "-3" } }, 0, defaultChain, "User", "Mine", "main", 500 },
        { "program in letters", { { "program", "abc" } }, 0, defaultChain, "User", "Mine", "main", 500 },
        { "program past 32 bits", { { "program", "4294967296" } }, 24, defaultChain, "User", "Mine", "main", 500 },
        { "program missing", { { "program", nullptr } }, 6, defaultChain, "User", "Mine", "main", 500 },
        { "factory name wins", { { "presetKind", "Factory" }, { "preset", "Open Stage" }, { "program", "99" } },
          3, defaultChain, "Factory", "Open Stage", "main", 500 },
        { "unknown factory name", { { "presetKind", "Factory" }, { "preset", "Gone" } },
          12, defaultChain, "Factory", "Gone", "main", 500 },
        { "no preset reference", { { "presetKind", nullptr }, { "preset", nullptr } },
          0, defaultChain, "Factory", "Warm Start", "main", 500 },
        { "custom chain", { { "chain", "halo,silk,preamp,body,bond,foundation,spread" } },
          12, custom, "User", "Mine", "main", 500 },
        { "chain missing", { { "chain", nullptr } }, 12, defaultChain, "User", "Mine", "main", 500 },
        { "chain with spaces", { { "chain", "body, bond, foundation, spread, halo, silk, preamp" } },
          12, reversedChain, "User", "Mine", "main", 500 },
        { "six stages", { { "chain", "body,bond,foundation,spread,halo,silk" } },
          12, reversedChain, "User", "Mine", "main", 500 },
        { "repeated stage", { { "chain", "body,body,foundation,spread,halo,silk,preamp" } },
          12, reversedChain, "User", "Mine", "main", 500 },
        { "eight slots", { { "chain", "body,bond,foundation,spread,halo,silk,preamp," } },
          12, reversedChain, "User", "Mine", "main", 500 },
        { "view adda", { { "view", "adda" } }, 12, defaultChain, "User", "Mine", "adda", 500 },
        { "view in capitals", { { "view", "ADDA" } }, 12, defaultChain, "User", "Mine", "main", 500 },
        { "width in letters", { { "editorWidth", "wide" } }, 12, defaultChain, "User", "Mine", "main", 0 },
        { "width missing", { { "editorWidth", nullptr } }, 12, defaultChain, "User", "Mine", "main", 0 },
        { "width unbounded", { { "editorWidth", "100000" } }, 12, defaultChain, "User", "Mine", "main", 100000 },
    };

    Processor source;
    source.setPresetInfo ("User", "Mine");
    source.editorWidth = 500;
    source.presetInfo.program = 12;
    const auto base = xmlOf (save (source));

    for (const auto& c : cases)
    {
        // Each case edits its own copy, so edits do not add up from one case to the next.
        juce::XmlElement xml (*base);
        for (const auto& [name, value] : c.edits)
        {
            if (value == nullptr)
                xml.removeAttribute (name);
            else
                xml.setAttribute (name, value);
        }

        // Starts with values that differ from both the source block and the defaults. Program 6,
        // for instance, can only mean that the old number was kept, since the block says 12 and a
        // new processor says 0.
        Processor target;
        target.setChainFromNames (reversedChain);
        target.setPresetInfo ("User", "Before");
        setView (target, "adda");
        target.editorWidth = 777;
        target.presetInfo.program = 6;

        restore (target, blockOf (xml));
        SCOPED_TRACE (c.what);
        EXPECT_EQ (target.getCurrentProgram(), c.program);
        EXPECT_EQ (target.getChainNames().joinIntoString (","), c.chain.joinIntoString (","));
        EXPECT_EQ (presetKind (target), c.kind);
        EXPECT_EQ (presetName (target), c.name);
        EXPECT_EQ (view (target), c.view);
        EXPECT_EQ (target.editorWidth.load(), c.width);
        // Bad attributes do not make the block unusable, so each case counts as one restored
        // state.
        EXPECT_EQ (target.stateRevision.load(), 1);
    }
}

// The tag is matched without regard to case, but the live tree must keep the proper spelling.
// Otherwise the odd spelling would be passed on by the next save.
TEST (PluginState, RootTagInAnotherCaseIsAdoptedUnderTheProperTag)
{
    for (const char* tag : { "torvel", "Torvel" })
    {
        Processor source;
        source.apvts.getParameter ("heat")->setValueNotifyingHost (0.5f);
        auto xml = xmlOf (save (source));
        xml->setTagName (tag);

        Processor target;
        restore (target, blockOf (*xml));
        // Normalised 0.5 on the 0 to 100 range reads 50, well away from the default of 15, so this
        // proves that the parameters were read and not just the root accepted.
        EXPECT_EQ (target.apvts.getRawParameterValue ("heat")->load(), 50.0f) << tag;
        EXPECT_EQ (target.apvts.state.getType().toString(), "TORVEL") << tag;
        EXPECT_EQ (xmlOf (save (target))->getTagName(), "TORVEL") << tag;
        EXPECT_EQ (target.stateRevision.load(), 1);
    }
}

// The whole text has to be a decimal number, so "12abc" is not read as 12 and "0x10" is not read
// as 16. It must also fit a float: 1e39 is finite in double but beyond the float maximum of about
// 3.4e38, so it takes the default, whereas 1e30 fits and is clamped to 100.
TEST (PluginState, ParameterValueThatIsNoFiniteNumberTakesTheDefault)
{
    const std::pair<const char*, float> cases[] = {
        { "nan", 15.0f }, { "NaN", 15.0f }, { "inf", 15.0f }, { "-inf", 15.0f }, { "Infinity", 15.0f },
        { "", 15.0f }, { "warm", 15.0f }, { "12abc", 15.0f }, { "0x10", 15.0f }, { "1e39", 15.0f },
        { "1e999", 15.0f }, { "-", 15.0f }, { ".", 15.0f }, { "1e", 15.0f },
        // Plain numbers in any decimal spelling are adopted, and clamped into range.
        { "42.5", 42.5f }, { " +42 ", 42.0f }, { "4.25e1", 42.5f }, { "1e30", 100.0f }, { "-7", 0.0f },
    };

    Processor source;
    // A second parameter with a good value shows that one bad value does not spoil the rest of the
    // block.
    source.apvts.getParameter ("body")->setValueNotifyingHost (0.4f);
    const auto base = xmlOf (save (source));

    for (const auto& [text, expected] : cases)
    {
        juce::XmlElement xml (*base);
        paramElement (xml, "heat")->setAttribute ("value", text);

        Processor target;
        // Puts heat at 90 first, so a bad value that was simply skipped would leave 90 and not the
        // expected 15.
        target.apvts.getParameter ("heat")->setValueNotifyingHost (0.9f);
        restore (target, blockOf (xml));

        EXPECT_EQ (target.apvts.getRawParameterValue ("heat")->load(), expected) << '"' << text << '"';
        EXPECT_EQ (target.apvts.getRawParameterValue ("body")->load(), 40.0f) << text;
        EXPECT_EQ (target.stateRevision.load(), 1);

        // The live tree holds the adopted value too, so the next save is clean.
        const auto again = xmlOf (save (target));
        // Read from the saved text and not from the parameter, because the tree could still carry
        // the bad text while the parameter is already correct.
        EXPECT_EQ ((float) paramElement (*again, "heat")->getDoubleAttribute ("value"), expected) << text;
    }
}

TEST (PluginState, BadValueIsRefusedWhateverTheChildIsCalled)
{
    // The framework binds a parameter to any child that carries its id.
    Processor source;
    auto xml = xmlOf (save (source));
    paramElement (*xml, "heat")->setAttribute ("value", "80");
    // The new element is added after the PARAM children and belongs to xml. The block now offers
    // heat twice, first as 80 and then as nan.
    auto* stray = xml->createNewChildElement ("EXTRA");
    stray->setAttribute ("id", "heat");
    stray->setAttribute ("value", "nan");

    Processor target;
    restore (target, blockOf (*xml));
    // The last child carrying the id is the one bound; its unreadable value gives way to the default.
    EXPECT_EQ (target.apvts.getRawParameterValue ("heat")->load(), 15.0f);
}

// Data this build does not know is carried along, so a session can pass through it and still hold
// what another build stored. Unknown content is kept in the live tree and written out again with
// the next save.
TEST (PluginState, UnknownAttributesAndChildrenSurviveARestore)
{
    Processor source;
    auto xml = xmlOf (save (source));
    xml->setAttribute ("comment", "from a later build");
    auto* notes = xml->createNewChildElement ("NOTES");
    notes->setAttribute ("text", "keep me");
    // Adds a little nesting of its own: four levels below the root must pass, while the twenty
    // tested among the unusable blocks must not.
    notes->createNewChildElement ("A")->createNewChildElement ("B")->createNewChildElement ("C");

    // Comments and CDATA are plain markup too.
    const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine())
                          .replace ("<NOTES", "<!-- a note --><NOTES")
                          .replace ("<C/>", "<C><![CDATA[<raw>]]></C>");

    Processor target;
    // Uses the hand-written wrapper because the comment and the CDATA section were inserted into
    // the text and are not part of the element tree.
    restore (target, blockOfText (text.toStdString()));
    // Stops here if the block was refused, as the checks below would then only describe a fresh
    // processor.
    ASSERT_EQ (target.stateRevision.load(), 1);
    const auto again = xmlOf (save (target));
    EXPECT_EQ (again->getStringAttribute ("comment"), "from a later build");
    ASSERT_NE (again->getChildByName ("NOTES"), nullptr);
    EXPECT_EQ (again->getChildByName ("NOTES")->getStringAttribute ("text"), "keep me");
    // One child for each parameter plus NOTES, so nothing was duplicated and the comment did not
    // turn into an element.
    EXPECT_EQ (again->getNumChildElements(), torvel::params::numParameters + 1);
}
} // namespace
