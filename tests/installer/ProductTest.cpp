/*
 * Checks how loadProduct reads product.json and faceplate.jpg from a resource folder. The fixture
 * keeps one temporary folder and one Payload per test; load writes the JSON there and reads the
 * product back through that Payload. Files stay until the test ends, so a picture written before
 * load is part of what it returns.
 */
#include "Payload.h"
#include "Product.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

namespace vek::app
{
namespace
{

class ProductConfiguration : public ::testing::Test
{
protected:
    Product load (const juce::String& json)
    {
        folder.write ("Resources/product.json", json);
        return loadProduct (payload);
    }

    // Must stay declared before payload, whose initialiser reads folder.root.
    test::TestFolder folder;
    Payload payload { folder.root.getChildFile ("Resources") };
};

TEST_F (ProductConfiguration, ValidNeedsANameAndAFourCharacterCode)
{
    struct Case { const char* json; bool valid; const char* name; const char* code; const char* version; };
    // A refused object still keeps its fields, and the number 2 reads as the text "2"; an array or
    // non-JSON text leaves them empty.
    const Case cases[] = {
        { R"({"name": "Torvel", "code": "Trvl", "version": "1.2.0", "target": "mix bus"})", true, "Torvel", "Trvl", "1.2.0" },
        { R"({"name": "Torvel", "code": "Trv", "version": 2})", false, "Torvel", "Trv", "2" },
        { R"({"name": "Torvel", "code": "Trvl5"})", false, "Torvel", "Trvl5", "" },
        { R"({"name": "", "code": "Trvl"})", false, "", "Trvl", "" },
        { R"(["Torvel", "Trvl"])", false, "", "", "" },
        { "not json at all", false, "", "", "" },
    };

    for (const auto& c : cases)
    {
        const auto product = load (c.json);
        EXPECT_EQ (product.valid, c.valid) << c.json;
        EXPECT_EQ (product.name, c.name) << c.json;
        EXPECT_EQ (product.code, c.code) << c.json;
        EXPECT_EQ (product.version, c.version) << c.json;
    }

    EXPECT_EQ (load (cases[0].json).target, "mix bus");
}

TEST_F (ProductConfiguration, HostileFilesReadAsMissing)
{
    const auto valid = juce::String (R"({"name": "Torvel", "code": "Trvl", "pad": ")");
    // The padding alone is maximumReadSize bytes, so the text around it passes the limit; the JSON
    // is otherwise well formed and has a good name and code.
    const auto oversized = valid + juce::String::repeatedString ("x", (int) Payload::maximumReadSize) + "\"}";
    EXPECT_FALSE (load (oversized).valid);

    // Deep enough to overflow the stack of a recursive parser.
    EXPECT_FALSE (load (juce::String::repeatedString ("[", 2000000)).valid);
    EXPECT_TRUE (load (R"({"name": "Torvel", "code": "Trvl", "nested": [[[[[[[[[[{"a": "[[["}]]]]]]]]]]})").valid);
}

TEST_F (ProductConfiguration, FaceplateIsRecognisedFromItsBytes)
{
    juce::Image picture (juce::Image::RGB, 4, 3, true);
    juce::MemoryOutputStream png;
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, png));
    // PNG bytes under a .jpg name: a width of 4 shows the extension does not choose the decoder.
    folder.write ("Resources/faceplate.jpg", png.getMemoryBlock());

    const auto product = load (R"({"name": "Torvel", "code": "Trvl"})");
    EXPECT_EQ (product.faceplate.getWidth(), 4);

    folder.write ("Resources/faceplate.jpg", "not a picture");
    EXPECT_FALSE (loadProduct (payload).faceplate.isValid());
}

} // namespace
} // namespace vek::app
