#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vek::app
{

class Payload;

/** The product configuration, "product.json" with its optional picture
    "faceplate.jpg" (any image format the framework decodes).
*/
struct Product
{
    juce::String name, code, version, target;
    juce::Image faceplate;
    bool valid = false;   // a name, and a code of exactly four characters
};

Product loadProduct (const Payload& payload);

/** The same for the process's payload; reads it again on every call. */
Product loadProduct();

} // namespace vek::app
