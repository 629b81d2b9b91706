// Writes the settings file the standalone program reads at start-up, under
// $HOME as the program keeps it: the audio device it opens, its input left
// unmuted (the framework's standalone mutes it until the user says otherwise),
// and a saved plug-in state with the given parameters changed from their
// defaults. Prints the file's path and the latency those settings make the
// processor report at that rate. Test tool.
//
// Usage: torvel_standalone_settings --type JACK --input system --output system
//                                   --rate 48000 --buffer 128 [--set id=value]...
// Values are in the parameter's own units (dB, %, choice index, 0/1).
//
// With --read id[,id...] it reads the plug-in state the program saved there instead and prints
// "id=value" for each id, in the parameter's own units, and "view=main" or "view=adda".
#include "Processor.h"

#include <JuceHeader.h>

#include <iostream>

namespace
{
// The framework's standalone application keeps its settings with these
// options; the file lands where the program looks for it.
juce::PropertiesFile::Options standaloneSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = "~/.config";
    return options;
}

// Prints the saved state's values of the listed parameters and its view.
int readSavedState (const juce::String& ids)
{
    juce::PropertiesFile settings (standaloneSettingsOptions());
    juce::MemoryBlock state;

    if (! state.fromBase64Encoding (settings.getValue ("filterState")) || state.isEmpty())
    {
        std::cerr << "standalone settings: no saved plug-in state in " << settings.getFile().getFullPathName() << "\n";
        return 1;
    }

    torvel::Processor processor;
    processor.setStateInformation (state.getData(), (int) state.getSize());

    for (const auto& id : juce::StringArray::fromTokens (ids, ",", ""))
    {
        auto* parameter = processor.apvts.getParameter (id);

        if (parameter == nullptr)
        {
            std::cerr << "standalone settings: no parameter " << id << "\n";
            return 2;
        }

        std::cout << id << "=" << parameter->convertFrom0to1 (parameter->getValue()) << "\n";
    }

    const juce::SpinLock::ScopedLockType lock (processor.presetInfo.lock);
    std::cout << "view=" << processor.presetInfo.view << "\n";
    return 0;
}

int usage (const juce::String& problem)
{
    std::cerr << "standalone settings: " << problem << "\n"
              << "usage: torvel_standalone_settings --type TYPE --input NAME --output NAME "
                 "--rate HZ --buffer FRAMES [--set id=value]...\n";
    return 2;
}

bool setParameter (torvel::Processor& processor, const juce::String& assignment)
{
    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false);
    const auto text = assignment.fromFirstOccurrenceOf ("=", false, false);
    auto* parameter = processor.apvts.getParameter (id);

    if (parameter == nullptr || ! assignment.contains ("=") || ! text.containsOnly ("-+.0123456789"))
        return false;

    const auto value = text.getFloatValue();
    const auto& range = parameter->getNormalisableRange();

    if (value < range.start || value > range.end)
        return false;

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;

    if (argc == 3 && juce::String (argv[1]) == "--read")
        return readSavedState (argv[2]);

    juce::StringPairArray device;
    juce::StringArray assignments;

    if (argc % 2 == 0)
        return usage ("every option takes one value");

    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String name (argv[i]);
        const juce::String value (argv[i + 1]);

        if (name == "--set")
            assignments.add (value);
        else if (name.startsWith ("--"))
            device.set (name.substring (2), value);
    }

    for (const auto* key : { "type", "input", "output", "rate", "buffer" })
        if (device[key].isEmpty())
            return usage (juce::String ("--") + key + " is missing");

    if (device["rate"].getDoubleValue() <= 0.0 || device["buffer"].getIntValue() <= 0)
        return usage ("--rate and --buffer take positive numbers");

    auto setup = std::make_unique<juce::XmlElement> ("DEVICESETUP");
    setup->setAttribute ("deviceType", device["type"]);
    setup->setAttribute ("audioInputDeviceName", device["input"]);
    setup->setAttribute ("audioOutputDeviceName", device["output"]);
    setup->setAttribute ("audioDeviceRate", device["rate"].getDoubleValue());
    setup->setAttribute ("audioDeviceBufferSize", device["buffer"].getIntValue());

    torvel::Processor processor;

    for (const auto& assignment : assignments)
        if (! setParameter (processor, assignment))
            return usage ("cannot set " + assignment + " (unknown id, or a value outside its range)");

    // The latency these settings make the processor report at this rate.
    processor.prepareToPlay (device["rate"].getDoubleValue(), device["buffer"].getIntValue());
    const auto latency = processor.getLatencySamples();

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    juce::PropertiesFile settings (standaloneSettingsOptions());
    settings.setValue ("audioSetup", setup.get());
    settings.setValue ("shouldMuteInput", false);
    settings.setValue ("filterState", state.toBase64Encoding());

    if (! settings.save())
    {
        std::cerr << "standalone settings: cannot write " << settings.getFile().getFullPathName() << "\n";
        return 1;
    }

    std::cout << settings.getFile().getFullPathName() << "\n"
              << "latency " << latency << "\n";
    return 0;
}
