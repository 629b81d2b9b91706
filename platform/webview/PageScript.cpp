/*
 * Builds JavaScript source by joining strings, with data values first written as JSON so that they
 * land in the script as literals.
 */
#include "PageScript.h"

#include "JsonText.h"
#include "WebViewScripts.h"

namespace torvel::web
{

juce::String PageScript::toJson (const juce::var& value)
{
    return web::toJson (value, JsonEscaping::script);
}

juce::String PageScript::userScript (const juce::String& pageObjectText,
                                     const juce::var& initialisationData,
                                     const juce::String& poster)
{
    // The page object's text must be an expression that can be called, with no semicolon at its
    // end; the poster goes in as source, unescaped.
    return pageObjectText.trimEnd() + "(" + toJson (initialisationData) + ", " + poster + ");";
}

juce::String PageScript::webKitUserScript (const juce::var& initialisationData)
{
    const juce::String pageObject (juce::CharPointer_UTF8 (WebViewScripts::pageobject_js),
                                   static_cast<size_t> (WebViewScripts::pageobject_jsSize));
    return userScript (pageObject, initialisationData,
                       "function (text) { window.webkit.messageHandlers.__juce__.postMessage (text); }");
}

juce::String PageScript::emitScript (const juce::String& eventId, const juce::var& payload)
{
    return emitJsonScript (eventId, toJson (payload));
}

juce::String PageScript::emitJsonScript (const juce::String& eventId, const juce::String& jsonText)
{
    // Encoding the JSON text once more makes it a string literal: {"a":1} reaches the page as a
    // string of seven characters, not as an object.
    return "window.__JUCE__.backend.emitByBackend (" + toJson (eventId) + ", " + toJson (jsonText) + ");";
}

} // namespace torvel::web
