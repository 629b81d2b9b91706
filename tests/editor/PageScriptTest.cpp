/*
 * Tests the text that carries data into the page as script. toJson() has to give plain ASCII
 * without "<" that parses back to the same value; userScript() and webKitUserScript() wrap such
 * data into a function call, and emitScript() puts JSON inside a string argument. Most checks
 * compare exact text, so key order, number format and escapes all count.
 */
#include "PageScript.h"

#include <gtest/gtest.h>

using torvel::web::PageScript;

namespace
{
bool isPlainAscii (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // Line breaks fail as well, so text that passes is a single line.
        if (c < 0x20 || c > 0x7e)
            return false;
    }

    return true;
}

// A megabyte of preset text built from everything that could end or break a
// script: quotes, backslashes, "</script>", line and paragraph separators,
// control characters and letters outside ASCII.
juce::String hostileText()
{
    const juce::String piece = juce::String ("{\"name\":\"Kick \\\"it\\\"\"}</script><!-- ")
                             + juce::String::charToString (0x2028) + juce::String::charToString (0x2029)
                             + juce::String::charToString (7) + "\t\n\r"
                             + juce::String (juce::CharPointer_UTF8 ("Grüße, 音 "));
    juce::MemoryOutputStream out;

    // Stops at the first whole piece that reaches a megabyte, so no piece is cut in the middle of
    // a character or a tag.
    while (out.getDataSize() < 1024 * 1024)
        out << piece;

    return out.toString();
}
}

TEST (PageScript, MegabyteOfHostileTextStaysOneAsciiStringThatParsesBack)
{
    const auto text = hostileText();
    const auto json = PageScript::toJson (text);

    EXPECT_TRUE (isPlainAscii (json));
    EXPECT_FALSE (json.containsChar ('<'));
    EXPECT_TRUE (json.startsWithChar ('"') && json.endsWithChar ('"'));
    EXPECT_TRUE (json.contains ("\\u2028") && json.contains ("\\u2029") && json.contains ("\\u0007"));
    EXPECT_TRUE (juce::JSON::fromString (json).toString() == text); // not printed: a megabyte
}

TEST (PageScript, CharactersBeyondSixteenBitsBecomeSurrogatePairs)
{
    // The four UTF-8 bytes are U+1F600. Less 0x10000 that is 0xF600: its upper ten bits, 0x3D,
    // give d83d and its lower ten, 0x200, give de00.
    EXPECT_EQ (PageScript::toJson (juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80"))), "\"\\ud83d\\ude00\"");
}

TEST (PageScript, ValuesKeepTheirOrderAndJsonShape)
{
    // The juce::var built from this pointer below takes a counted reference and frees the object.
    auto* object = new juce::DynamicObject();
    object->setProperty ("z", 24.0);
    object->setProperty ("a", juce::Array<juce::var> { 1, true, juce::var(), "x" });
    // JSON has no NaN, so null is expected; the next value, 2 to the 40th, shows that integers
    // past 32 bits stay whole.
    object->setProperty ("nan", std::numeric_limits<double>::quiet_NaN());
    object->setProperty ("big", juce::int64 { 1 } << 40);

    EXPECT_EQ (PageScript::toJson (juce::var (object)),
               "{\"z\":24.0,\"a\":[1,true,null,\"x\"],\"nan\":null,\"big\":1099511627776}");
}

TEST (PageScript, UserScriptCompletesThePageObjectWithDataAndPoster)
{
    auto* data = new juce::DynamicObject();
    data->setProperty ("torvelPresets", juce::Array<juce::var> { hostileText() });
    data->setProperty ("torvelVersion", juce::Array<juce::var> { "1.2.0" });

    // The source ends in a line break, yet head expects the bracket right after it: the break has
    // to go before the arguments are added.
    const auto script = PageScript::userScript ("(function (d, p) { })\n", juce::var (data), "recorder");
    const juce::String head ("(function (d, p) { })(");
    const juce::String tail (", recorder);");

    ASSERT_TRUE (script.startsWith (head));
    ASSERT_TRUE (script.endsWith (tail));
    EXPECT_TRUE (isPlainAscii (script));
    EXPECT_FALSE (script.containsIgnoreCase ("</script"));

    // What lies between head and tail is the data argument alone, so it must parse as JSON by
    // itself.
    const auto parsed = juce::JSON::parse (script.substring (head.length(), script.length() - tail.length()));
    EXPECT_TRUE (parsed["torvelPresets"][0].toString() == hostileText());
    EXPECT_EQ (parsed["torvelVersion"][0].toString(), "1.2.0");
}

TEST (PageScript, ShippedPageObjectPostsThroughWebKit)
{
    const auto script = PageScript::webKitUserScript (juce::var (new juce::DynamicObject()));

    EXPECT_TRUE (script.contains ("window.__JUCE__"));
    EXPECT_TRUE (script.endsWith ("({}, function (text) { window.webkit.messageHandlers.__juce__.postMessage (text); });"));
}

TEST (PageScript, EmitScriptHandsTheListenersJsonText)
{
    auto* payload = new juce::DynamicObject();
    payload->setProperty ("promiseId", 3);
    payload->setProperty ("result", "</script>");

    EXPECT_EQ (PageScript::emitScript ("__juce__complete", juce::var (payload)),
               "window.__JUCE__.backend.emitByBackend (\"__juce__complete\", "
               "\"{\\\"promiseId\\\":3,\\\"result\\\":\\\"\\\\u003c/script\\\\u003e\\\"}\");");
}
