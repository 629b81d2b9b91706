/*
 * Tests the brand pictures as embedded resources, as committed PNG files and as parts of the drawn
 * header. The resource lookup is held against a local table of names, file names and pixel sizes,
 * and must refuse unknown names. Committed files are compared by pixels with freshly drawn
 * artwork. The header tests draw on a transparent canvas and probe single pixels to find where the
 * word mark ends.
 */
#include "Brand.h"
#include "artwork/BrandArtwork.h"
#include "brand/VEKBrand.h"

#include "../support/SamePixels.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vek::ui
{
namespace
{

struct PictureRow
{
    const char* name;
    const char* fileName;
    int width, height;
};

// The table's names, source files and pixel sizes, in its order.
constexpr PictureRow table[] = {
    { "vek_emblem_png", "vek_emblem.png", 1024, 1024 },
    { "vek_emblem_on_dark_png", "vek_emblem_on_dark.png", 1024, 1024 },
    { "vek_wordmark_png", "vek_wordmark.png", 1847, 366 },
    { "vek_wordmark_on_dark_png", "vek_wordmark_on_dark.png", 1847, 366 },
    { "vek_logo_full_png", "vek_logo_full.png", 1871, 1457 },
};

juce::Image decode (const void* data, size_t size)
{
    // Data in no recognised format gives a null image with empty bounds, so the size and pixel
    // comparisons below fail on it.
    return juce::ImageFileFormat::loadFrom (data, size);
}

/** The picture as it comes back from a PNG file, so drawn and committed
    pictures pass through the same alpha conversions.
*/
juce::Image throughPng (const juce::Image& picture)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (picture, png);
    return decode (png.getData(), png.getDataSize());
}

using torvel::testing::samePixels;

TEST (BrandPictures, LookupByNameGivesTheTablesPictures)
{
    // An assertion, because the loop indexes five entries and must not run on a shorter list.
    ASSERT_EQ (VEKBrand::namedResourceListSize, 5);

    for (int i = 0; i < 5; ++i)
    {
        const auto& row = table[i];
        EXPECT_STREQ (VEKBrand::namedResourceList[i], row.name);
        EXPECT_STREQ (VEKBrand::originalFilenames[i], row.fileName);
        EXPECT_STREQ (VEKBrand::getNamedResourceOriginalFilename (row.name), row.fileName);

        int size = -1;
        const auto* data = VEKBrand::getNamedResource (row.name, size);
        // Stops before the header bytes are read through a null pointer. Their offset 24 is the
        // 8-byte signature, 8 bytes of chunk length and type, and 4 each for width and height; bit
        // depth and colour type follow.
        ASSERT_NE (data, nullptr) << row.name;

        // 8-bit RGBA PNG files at the table's sizes.
        EXPECT_EQ (std::memcmp (data + 24, "\x08\x06", 2), 0) << row.name;
        const auto picture = decode (data, (size_t) size);
        EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (row.width, row.height)) << row.name;
    }
}

TEST (BrandPictures, UnknownNamesGiveNothing)
{
    // "wFk..." shares its hash with "vek..." (31 x 1 - 31): the name decides.
    for (const char* name : { "", "vek_emblem", "VEK_EMBLEM_PNG", "vek_emblem.png", "wFk_emblem_png" })
    {
        // Starts at a nonzero value, so the 0 expected below proves that a failed lookup writes
        // the size.
        int size = 99;
        EXPECT_EQ (VEKBrand::getNamedResource (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
        EXPECT_EQ (VEKBrand::getNamedResourceOriginalFilename (name), nullptr) << name;
    }

    int size = 99;
    EXPECT_EQ (VEKBrand::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (BrandPictures, TheCommittedPicturesAreWhatTheArtworkDraws)
{
    const juce::File folder (VEK_BRAND_FOLDER);

    for (const auto& picture : artwork::drawAllPictures())
    {
        juce::MemoryBlock committed;
        ASSERT_TRUE (folder.getChildFile (picture.fileName).loadFileAsData (committed)) << picture.fileName;
        // Comparing pixels rather than file bytes lets the PNG compression differ. samePixels is
        // false when its first picture is invalid, so a committed file that does not decode fails
        // here.
        EXPECT_TRUE (samePixels (decode (committed.getData(), committed.getSize()), throughPng (picture.image)))
            << picture.fileName << " differs from what ui-kit/artwork draws: run quillon_brand_artwork ui-kit/brand";
    }
}

TEST (BrandPictures, SurfacesSelectTheirPictures)
{
    EXPECT_TRUE (brand::isAvailable());
    EXPECT_EQ (brand::emblem (brand::onDark).getBounds(), juce::Rectangle<int> (1024, 1024));
    EXPECT_EQ (brand::wordmark (brand::onLight).getBounds(), juce::Rectangle<int> (1847, 366));
    // The table gives light and dark pictures equal sizes, so size checks cannot tell them apart;
    // only the pixels show that each surface has its own.
    EXPECT_FALSE (samePixels (brand::emblem (brand::onDark), brand::emblem (brand::onLight)));
    EXPECT_FALSE (samePixels (brand::wordmark (brand::onDark), brand::wordmark (brand::onLight)));
}

//==============================================================================
struct Header
{
    juce::Rectangle<float> covered;
    juce::Image image;

    // Ink must be more than half opaque and clear means fully transparent. A faint antialiased
    // edge pixel is neither, so probes belong a little inside or outside an edge.
    bool inkAt (int x, int y) const   { return image.getPixelAt (x, y).getAlpha() > 128; }
    bool clearAt (int x, int y) const { return image.getPixelAt (x, y).getAlpha() == 0; }
};

Header drawHeader (juce::Rectangle<float> area)
{
    // Cleared to transparent and larger than the areas drawn in, so anything painted past an
    // area's right edge still shows.
    Header header { {}, juce::Image (juce::Image::ARGB, 720, 80, true) };
    juce::Graphics g (header.image);
    header.covered = brand::drawBrandHeader (g, area, brand::onDark);
    return header;
}

TEST (BrandHeader, TheWordMarkEndsAtItsNaturalWidthOrAtANarrowAreasEdge)
{
    // The wizard's area: the word mark would be 225.7 wide in the 217.6 left,
    // so it shrinks to end at the area's right edge (x = 696).
    const auto narrow = drawHeader ({ 416.0f, 22.0f, 280.0f, 52.0f });
    EXPECT_NEAR (narrow.covered.getX(), 416.0f, 1e-3f);
    // The 217.6 left is 280 less the 52 of the emblem and a gap of 10.4; the right edge is 416 +
    // 280 = 696.
    EXPECT_NEAR (narrow.covered.getRight(), 696.0f, 1e-3f);
    EXPECT_EQ (narrow.covered.getY(), 22.0f);
    EXPECT_EQ (narrow.covered.getHeight(), 52.0f);
    EXPECT_TRUE (narrow.inkAt (416 + 26, 48));     // the emblem's middle
    EXPECT_TRUE (narrow.inkAt (693, 48));          // the N's right stem
    EXPECT_TRUE (narrow.clearAt (698, 48));

    // Room to spare: natural size, 0.86 of the height tall.
    const auto wide = drawHeader ({ 0.0f, 0.0f, 600.0f, 52.0f });
    const auto naturalWidth = 1847.0f * 0.86f * 52.0f / 366.0f;
    // Here the word mark keeps 1847 x 44.72 / 366 = 225.7, so the header ends near 52 + 10.4 +
    // 225.7 = 288.1. The probes at 286 and 291 lie on either side of that.
    EXPECT_NEAR (wide.covered.getRight(), 52.0f + 10.4f + naturalWidth, 1e-3f);
    EXPECT_TRUE (wide.inkAt (286, 26));
    EXPECT_TRUE (wide.clearAt (291, 26));
}

TEST (BrandHeader, WithoutPicturesTheAreaIsReturnedWhole)
{
    juce::Image image (juce::Image::ARGB, 300, 60, true);
    juce::Graphics g (image);
    const juce::Rectangle<float> area (10.0f, 4.0f, 200.0f, 40.0f);
    // Each call leaves out one picture and passes the other, so either one missing is enough to
    // get the area back unchanged.
    EXPECT_EQ (brand::drawBrandHeader (g, area, brand::onLight, {}, brand::wordmark (brand::onLight)), area);
    EXPECT_EQ (brand::drawBrandHeader (g, area, brand::onDark, brand::emblem (brand::onDark), {}), area);
}

} // namespace
} // namespace vek::ui
