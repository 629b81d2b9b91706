#include "ConsoleModes.h"

#include "Item.h"
#include "Payload.h"
#include "Product.h"
#include "SafeFiles.h"

namespace vek::app
{

namespace
{
    const char* text (const juce::String& s)
    {
        return s.toRawUTF8();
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

    std::fprintf (out, "product: %s (%s) version %s, faceplate %s\n",
                  text (product.name), text (product.code), text (product.version),
                  product.faceplate.isValid() ? "yes" : "no");

    const auto items = payloadItems (payload, juce::File());
    auto allOk = ! items.isEmpty();

    for (const auto& item : items)
    {
        const auto result = payload.install (item.folder, item.name, juce::File());
        allOk = allOk && result.ok;
        std::fprintf (out, "%s %s: %s, %d files, %lld bytes -> %s\n",
                      result.ok ? "ok" : "BROKEN", text (item.label), text (item.name),
                      result.files, (long long) result.bytes, text (item.destination.getFullPathName()));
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
        if (! standalone && item.label.startsWith ("Standalone"))
            continue;

        const auto result = payload.install (item.folder, item.name, item.destination);
        allOk = allOk && result.ok;
        std::fprintf (out, "%s %s -> %s\n", result.ok ? "ok" : "FAILED", text (item.label),
                      text (item.destination.getFullPathName()));
    }

    return allOk ? exitcode::ok : exitcode::installFailed;
}

} // namespace vek::app
