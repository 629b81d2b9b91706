#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace torvel::web
{

/** The scripts the native side hands to the page: the page object with its
    initialisation data, and the calls that deliver events. */
class PageScript
{
public:
    /** JSON text that is pure ASCII and safe inside a script element: every
        character outside printable ASCII, and "<", ">", "&", is written as
        \uXXXX, so neither "</script>" nor U+2028/U+2029 can end or break the
        script. Non-finite numbers and values JSON cannot hold become null. */
    static juce::String toJson (const juce::var& value);

    /** The page object's text completed with the initialisation data and the
        function that posts a string to the native side. */
    static juce::String userScript (const juce::String& pageObjectText,
                                    const juce::var& initialisationData,
                                    const juce::String& poster);

    /** The page object shipped with the program, posting through WebKit. */
    static juce::String webKitUserScript (const juce::var& initialisationData);

    /** Delivers one event to the page's listeners. */
    static juce::String emitScript (const juce::String& eventId, const juce::var& payload);

    /** The same for a payload already written as JSON text (by toJson). */
    static juce::String emitJsonScript (const juce::String& eventId, const juce::String& jsonText);
};

} // namespace torvel::web
