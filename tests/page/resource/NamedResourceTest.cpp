/*
 * Checks the lookup of embedded resources by name: the one listed name must give the same bytes as
 * the built document on disk, near misses must give nothing, and names with an equal hash are
 * accepted as the document's.
 */
#include "BinaryData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
    // Binary mode keeps line endings as they are; a file that cannot be opened gives an empty
    // string, which the caller rejects.
    std::string readBuiltDocument()
    {
        std::ifstream in (TORVEL_PAGE_DOCUMENT_FILE, std::ios::binary);
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }
}

TEST (NamedResource, DocumentNameYieldsTheEmbeddedDocumentWithAnUncountedZero)
{
    ASSERT_EQ (TorvelUi::namedResourceListSize, 1);
    EXPECT_STREQ (TorvelUi::namedResourceList[0], "TORVELplugin_html");

    int size = -1;
    const char* data = TorvelUi::getNamedResource (TorvelUi::namedResourceList[0], size);

    ASSERT_NE (data, nullptr);
    EXPECT_EQ (data, TorvelUi::TORVELplugin_html);
    EXPECT_EQ (size, TorvelUi::TORVELplugin_htmlSize);
    EXPECT_EQ (data[size], '\0');

    const auto expected = readBuiltDocument();
    ASSERT_FALSE (expected.empty());
    // Must stop the test on a mismatch, since memcmp below reads expected.size() bytes from both.
    ASSERT_EQ (static_cast<size_t> (size), expected.size());
    EXPECT_EQ (std::memcmp (data, expected.data(), expected.size()), 0);
}

TEST (NamedResource, NullEmptyAndNearMissNamesYieldNothing)
{
    const char* const names[] = { nullptr, "", "TORVELplugin_htmL", "TORVELplugin_htm", "TORVELplugin_html_", "xTORVELplugin_html" };

    for (const char* name : names)
    {
        // Starts nonzero to show that a failed lookup resets the size.
        int size = 1234;
        EXPECT_EQ (TorvelUi::getNamedResource (name, size), nullptr) << (name == nullptr ? "(null)" : name);
        EXPECT_EQ (size, 0);
    }
}

// The last two characters add 3487 to the hash in all three names, for example 31 * 109 + 108 for
// "ml".
TEST (NamedResource, NamesAreMatchedByHashAloneWithSignedBytes)
{
    // 31 * 'm' + 'l' == 31 * 'n' + 'M' == 31 * 'r' + (signed) 0xd1, so these
    // names share the document name's hash; with unsigned bytes the last
    // would not.
    const char* const aliases[] = { "TORVELplugin_htnM", "TORVELplugin_htr\xd1" };

    for (const char* name : aliases)
    {
        int size = 0;
        EXPECT_EQ (TorvelUi::getNamedResource (name, size), TorvelUi::TORVELplugin_html) << name;
        EXPECT_EQ (size, TorvelUi::TORVELplugin_htmlSize);
    }
}
