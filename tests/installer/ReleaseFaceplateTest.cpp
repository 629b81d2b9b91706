// The release's faceplate picture and application icon: the committed files
// are what the page's art makes now, and the shrinking behind them averages areas.
#include "FaceplatePicture.h"
#include "ReleaseIcon.h"

#include "../support/SamePixels.h"

#include <gtest/gtest.h>

namespace torvel::release
{
namespace
{

using torvel::testing::samePixels;

// The decoder is picked from the bytes themselves, so one helper serves both the JPEG and the PNG;
// bytes it can't decode give an invalid image.
juce::Image decode (const juce::MemoryBlock& bytes)
{
    return juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
}

TEST (ReleaseFaceplate, TheCommittedPicturesAreWhatTheArtMakes)
{
    using Maker = juce::MemoryBlock (*) (const juce::File&, juce::String&);
    const struct { Maker make; const char* committed; juce::Rectangle<int> bounds; } pictures[] = {
        { faceplateJpeg, TORVEL_RELEASE_FACEPLATE, { 648, 405 } },
        { iconPng, TORVEL_RELEASE_ICON, { iconSize, iconSize } },
    };

    for (const auto& picture : pictures)
    {
        SCOPED_TRACE (picture.committed);
        juce::String error;
        const auto made = picture.make (juce::File (TORVEL_ART_FOLDER), error);
        // An empty block is how a maker reports failure, with the reason in error. Being fatal,
        // this ends the test, so a failed first picture leaves the second unchecked.
        ASSERT_FALSE (made.isEmpty()) << error;

        juce::MemoryBlock committed;
        ASSERT_TRUE (juce::File (picture.committed).loadFileAsData (committed));
        const auto shown = decode (committed);
        // Checked against fixed numbers, because the comparison below would still pass if the art
        // and the committed file changed size together.
        EXPECT_EQ (shown.getBounds(), picture.bounds);
        // Both sides are compared as decoded pixels, so files whose bytes differ but whose pixels
        // agree still count as the same.
        EXPECT_TRUE (samePixels (shown, decode (made)))
            << "the committed picture is not what the faceplate art makes: run "
               "build/installer/release/torvel_release_faceplate plugin/page/art installer/release/faceplate.jpg installer/release/icon.png";
    }
}

TEST (ReleaseFaceplate, ShrinkingAveragesTheAreaEachPixelCovers)
{
    // Columns of 0, 30, 90 shrunk to two pixels: the first covers 0 and half of 30, the second half of 30 and 90.
    juce::Image source (juce::Image::RGB, 3, 3, false);

    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            source.setPixelAt (x, y, juce::Colour::greyLevel ((float) (x == 0 ? 0 : x == 1 ? 30 : 90) / 255.0f));

    // Each new pixel spans 3 / 2 = 1.5 source pixels each way. The rows are alike, so only the
    // columns affect the result; picking the nearest pixel would give 0, 30 or 90, never 10 or 70.
    const auto shrunk = shrinkByAreaAverage (source, 2);
    ASSERT_EQ (shrunk.getBounds(), juce::Rectangle<int> (2, 2));
    EXPECT_EQ (shrunk.getPixelAt (0, 0).getRed(), 10);   // (0 + 15) / 1.5
    EXPECT_EQ (shrunk.getPixelAt (1, 1).getRed(), 70);   // (15 + 90) / 1.5
}

TEST (ReleaseFaceplate, MissingArtIsAnError)
{
    juce::String error;
    EXPECT_TRUE (faceplateJpeg (juce::File (TORVEL_ART_FOLDER).getChildFile ("no such folder"), error).isEmpty());
    EXPECT_TRUE (error.startsWith ("no art table")) << error;
}

} // namespace
} // namespace torvel::release
