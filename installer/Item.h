#pragma once

#include <juce_core/juce_core.h>

namespace vek::app
{

class Payload;

/** The payload's format folder of standalone applications. */
inline constexpr const char* standaloneFolder = "Standalone";

/** One installable bundle of the payload and where it goes. */
struct Item
{
    juce::String label;        // "VST3", "Audio Unit", "Standalone app"
    juce::String folder;       // the payload's format folder: "VST3", "AU", "Standalone"
    juce::String name;         // the bundle's file name, extension included
    juce::File destination;
};

/** Every bundle of the payload, VST3 first, then Audio Unit, then standalone
    applications, each with its destination below root (the home folder when
    root is empty, see homeFolder; none at all without one):
    "Library/Audio/Plug-Ins/VST3", "Library/Audio/Plug-Ins/Components" and
    "Applications".
*/
juce::Array<Item> payloadItems (const Payload& payload, const juce::File& root);

/** The same for the process's payload. */
juce::Array<Item> payloadItems (const juce::File& root);

} // namespace vek::app
