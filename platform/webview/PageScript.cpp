#include "PageScript.h"

#include "WebViewScripts.h"

#include <cmath>

namespace torvel::web
{

namespace
{
    void writeEscaped (juce::OutputStream& out, juce::juce_wchar c)
    {
        out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
    }

    void writeString (juce::OutputStream& out, const juce::String& text)
    {
        out << '"';

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (c == '"')
                out << "\\\"";
            else if (c == '\\')
                out << "\\\\";
            else if (c >= 0x20 && c < 0x7f && c != '<' && c != '>' && c != '&')
                out.writeByte (static_cast<char> (c));
            else if (c > 0xffff)
            {
                const auto offset = c - 0x10000;
                writeEscaped (out, 0xd800 + (offset >> 10));
                writeEscaped (out, 0xdc00 + (offset & 0x3ff));
            }
            else
                writeEscaped (out, c);
        }

        out << '"';
    }

    void write (juce::OutputStream& out, const juce::var& value)
    {
        if (value.isString())
        {
            writeString (out, value.toString());
        }
        else if (value.isBool())
        {
            out << (static_cast<bool> (value) ? "true" : "false");
        }
        else if (value.isInt() || value.isInt64())
        {
            out << juce::String (static_cast<juce::int64> (value));
        }
        else if (value.isDouble())
        {
            const auto number = static_cast<double> (value);
            out << (std::isfinite (number) ? juce::JSON::toString (value, true) : juce::String ("null"));
        }
        else if (const auto* array = value.getArray())
        {
            out << '[';

            for (int i = 0; i < array->size(); ++i)
            {
                if (i > 0)
                    out << ',';

                write (out, array->getReference (i));
            }

            out << ']';
        }
        else if (auto* object = value.getDynamicObject())
        {
            out << '{';
            bool first = true;

            for (const auto& property : object->getProperties())
            {
                if (! first)
                    out << ',';

                first = false;
                writeString (out, property.name.toString());
                out << ':';
                write (out, property.value);
            }

            out << '}';
        }
        else
        {
            out << "null";
        }
    }
}

juce::String PageScript::toJson (const juce::var& value)
{
    juce::MemoryOutputStream out;
    write (out, value);
    return out.toString();
}

juce::String PageScript::userScript (const juce::String& pageObjectText,
                                     const juce::var& initialisationData,
                                     const juce::String& poster)
{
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
    return "window.__JUCE__.backend.emitByBackend (" + toJson (eventId) + ", " + toJson (toJson (payload)) + ");";
}

} // namespace torvel::web
