/*
 * Runs the modes that need no window, printing to the given stream and reducing the results to an
 * exit code. Verify and install both give up before the first bundle when the product is not
 * valid. Otherwise they call payload.install for each chosen item, verify with an empty
 * destination and install with the item's own, and carry on after a failure so that every bundle
 * tried gets its line.
 */
#include "ConsoleModes.h"

#include "BundlePath.h"
#include "Item.h"
#include "Payload.h"
#include "Product.h"
#include "SafeFiles.h"

#include <string>

namespace vek::app
{

namespace
{
    /** Text from the payload as a console line shows it: each control
        character written as \uXXXX, so that no name can move the cursor or
        rewrite the terminal. */
    std::string text (const juce::String& s)
    {
        juce::String shown;

        for (const auto c : s)
        {
            if (isControlCharacter (c))
                shown << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
            else
                shown << juce::String::charToString (c);
        }

        return shown.toStdString();
    }

    void printNoProduct (std::FILE* out)
    {
        std::fprintf (out, "error: no product configuration\n");
    }
}

juce::String openPayloadFile (Payload& payload, const juce::File& file)
{
    if (file == juce::File() || ! safefiles::isRegularFile (file))
        return "error: payload file not found: " + file.getFullPathName();

    if (! payload.open (file, true))
        return "error: no payload in " + file.getFullPathName();

    return {};
}

int runVerify (const Payload& payload, std::FILE* out)
{
    const auto product = loadProduct (payload);
    std::fprintf (out, "payload: %s\n", payload.isArchive() ? "archive" : "folder");

    if (! product.valid)
    {
        printNoProduct (out);
        return exitcode::noProduct;
    }

    // The strings behind these c_str() pointers are temporaries that live until the end of the
    // full expression, so the calls must stay inside the fprintf.
    std::fprintf (out, "product: %s (%s) version %s, faceplate %s\n",
                  text (product.name).c_str(), text (product.code).c_str(), text (product.version).c_str(),
                  product.faceplate.isValid() ? "yes" : "no");

    const auto items = payloadItems (payload, juce::File());
    // With no items the loop has nothing to disprove, so an empty payload has to start out as
    // failed.
    auto allOk = ! items.isEmpty();

    for (const auto& item : items)
    {
        // Called outside the && below, so a broken bundle does not keep the later ones from being
        // read.
        const auto result = payload.install (item.folder, item.name, juce::File());
        allOk = allOk && result.ok;
        std::fprintf (out, "%s %s: %s, %d files, %lld bytes -> %s\n",
                      result.ok ? "ok" : "BROKEN", text (item.label).c_str(), text (item.name).c_str(),
                      result.files, (long long) result.bytes, text (item.destination.getFullPathName()).c_str());
    }

    return allOk ? exitcode::ok : exitcode::broken;
}

int runInstall (const Payload& payload, const juce::File& root, bool standalone, std::FILE* out)
{
    if (! loadProduct (payload).valid)
    {
        printNoProduct (out);
        return exitcode::noProduct;
    }

    auto allOk = true;

    for (const auto& item : payloadItems (payload, root))
    {
        // The label's beginning alone marks a standalone application, so this test depends on the
        // wording payloadItems uses. A skipped item prints nothing and leaves the exit code alone.
        if (! standalone && item.label.startsWith ("Standalone"))
            continue;

        const auto result = payload.install (item.folder, item.name, item.destination);
        allOk = allOk && result.ok;
        std::fprintf (out, "%s %s -> %s\n", result.ok ? "ok" : "FAILED", text (item.label).c_str(),
                      text (item.destination.getFullPathName()).c_str());

        if (result.problem.isNotEmpty())
            std::fprintf (out, "error: %s\n", text (result.problem).c_str());
    }

    return allOk ? exitcode::ok : exitcode::installFailed;
}

} // namespace vek::app
