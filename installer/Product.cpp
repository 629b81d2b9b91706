/*
 * Builds the product description from two payload files, the JSON configuration and a picture,
 * each read whole into memory. The text passes a nesting check before it is parsed. Nothing here
 * reports an error: what is missing or unusable leaves its fields at their defaults, and the valid
 * flag depends on the name and code alone.
 */
#include "Product.h"

#include "Payload.h"

namespace vek::app
{

namespace
{
    // The framework's JSON parser recurses once per level; a deeper document
    // than any product configuration needs is refused before parsing.
    constexpr int maximumJsonDepth = 64;

    // Counts open brackets outside strings, since those within a string do not nest. The escape
    // flag keeps a \" from ending the string early. Whether the brackets match is left to the
    // parser.
    bool isShallowEnough (const juce::String& json)
    {
        int depth = 0;
        bool inString = false, escaped = false;

        for (auto c : json)
        {
            if (inString)
            {
                if (escaped)            escaped = false;
                else if (c == '\\')     escaped = true;
                else if (c == '"')      inString = false;
            }
            else if (c == '"')
            {
                inString = true;
            }
            else if (c == '[' || c == '{')
            {
                // Level 64 still passes; the 65th bracket open at once refuses the text.
                if (++depth > maximumJsonDepth)
                    return false;
            }
            else if (c == ']' || c == '}')
            {
                --depth;
            }
        }

        return true;
    }
}

Product loadProduct (const Payload& payload)
{
    Product product;
    const auto text = payload.read ("product.json").toString();

    if (isShallowEnough (text))
    {
        // Malformed or empty text parses to a value that is not an object, so the product stays
        // invalid.
        const auto json = juce::JSON::parse (text);

        if (json.isObject())
        {
            // A missing property reads as an empty string. That makes the product invalid for the
            // name or code, while the version and target may be empty.
            product.name = json["name"].toString();
            product.code = json["code"].toString();
            product.version = json["version"].toString();
            product.target = json["target"].toString();
            product.valid = product.name.isNotEmpty() && product.code.length() == 4;
        }
    }

    const auto picture = payload.read ("faceplate.jpg");

    // Data that no image format decodes gives a null image and does not affect validity.
    if (! picture.isEmpty())
        product.faceplate = juce::ImageFileFormat::loadFrom (picture.getData(), picture.getSize());

    return product;
}

Product loadProduct()
{
    return loadProduct (Payload::get());
}

} // namespace vek::app
