/*
 * Stacks the layer pictures named in a JSON table onto one RGB plate, shrinks the plate by
 * averaging areas and encodes the result as a JPEG in memory. faceplateJpeg runs the whole chain;
 * composeFaceplate and shrinkByAreaAverage can also be used alone. Failure shows as an invalid
 * image or an empty block, with the reason in error, which is left untouched on success.
 */
#include "FaceplatePicture.h"

#include <cmath>
#include <vector>

namespace torvel::release
{

namespace
{
    // High enough that the lettering stays clean at the panel's size.
    constexpr float jpegQuality = 0.9f;

    /** Source cells covering each target cell along one axis: the cell's share
        of every source cell it overlaps. */
    struct Span
    {
        // Index of the source cell that weights[0] belongs to; weights[i] belongs to cell first +
        // i.
        int first;
        std::vector<double> weights;
    };

    // Shrinking 5 cells to 2 gives a step of 2.5: target 0 takes cells 0, 1, 2 with weights 0.4,
    // 0.4, 0.2, and target 1 takes cells 2, 3, 4 with 0.2, 0.4, 0.4. Dividing by step makes each
    // set add up to 1, so brightness is kept.
    std::vector<Span> spans (int sourceLength, int targetLength)
    {
        const auto step = (double) sourceLength / (double) targetLength;
        std::vector<Span> result ((size_t) targetLength);

        for (int t = 0; t < targetLength; ++t)
        {
            const auto start = t * step, end = (t + 1) * step;
            auto& span = result[(size_t) t];
            span.first = (int) std::floor (start);

            // The test against sourceLength keeps a rounding error in end from adding a cell
            // beyond the edge.
            for (auto s = span.first; s < sourceLength && s < end; ++s)
                span.weights.push_back ((std::min (end, s + 1.0) - std::max (start, (double) s)) / step);
        }

        return result;
    }
}

juce::Image composeFaceplate (const juce::File& artFolder, juce::String& error)
{
    const auto table = juce::JSON::parse (artFolder.getChildFile ("faceplate.json"));
    const auto& plate = table["plate"];
    // Missing values convert to 0, so an absent or unparsable table ends in the same error as a
    // bad size.
    const int width = plate["width"], height = plate["height"];
    const auto* layers = table["layers"].getArray();

    if (width <= 0 || height <= 0 || layers == nullptr)
    {
        error = "no art table in " + artFolder.getFullPathName();
        return {};
    }

    // Cleared to black, which remains wherever no layer covers the plate.
    juce::Image composed (juce::Image::RGB, width, height, true);
    juce::Graphics g (composed);

    // The table lists the layers bottom to top, each drawn over those below.
    for (const auto& layer : *layers)
    {
        const auto file = artFolder.getChildFile ("layers/" + layer["id"].toString() + ".png");
        const auto picture = juce::ImageFileFormat::loadFrom (file);

        if (! picture.isValid())
        {
            error = "cannot read " + file.getFullPathName();
            return {};
        }

        g.drawImageAt (picture, (int) layer["x"], (int) layer["y"]);
    }

    return composed;
}

juce::Image shrinkByAreaAverage (const juce::Image& source, int width)
{
    const auto sourceWidth = source.getWidth(), sourceHeight = source.getHeight();
    // A 1000 by 500 source at width 648 gets height 324; the minimum of 1 keeps a very flat source
    // from vanishing. Source and width must not be empty or zero.
    const auto height = std::max (1, (int) std::round ((double) sourceHeight * width / sourceWidth));
    const auto across = spans (sourceWidth, width), down = spans (sourceHeight, height);
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);

    // Across first, into one row of sums per source row.
    std::vector<double> rows ((size_t) (sourceHeight * width * 3));

    for (int y = 0; y < sourceHeight; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto& span = across[(size_t) x];
            double sums[3] = {};

            for (size_t i = 0; i < span.weights.size(); ++i)
            {
                // Alpha is ignored, which suits the opaque RGB plate.
                const auto c = in.getPixelColour (span.first + (int) i, y);
                sums[0] += span.weights[i] * c.getRed();
                sums[1] += span.weights[i] * c.getGreen();
                sums[2] += span.weights[i] * c.getBlue();
            }

            // Sums stay unrounded doubles between the passes, so rounding happens once, at the
            // final pixel.
            for (int k = 0; k < 3; ++k)
                rows[(size_t) ((y * width + x) * 3 + k)] = sums[k];
        }

    // Needs no clearing, since the loops below set every pixel.
    juce::Image shrunk (juce::Image::RGB, width, height, false);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto& span = down[(size_t) y];
            double sums[3] = {};

            for (size_t i = 0; i < span.weights.size(); ++i)
                for (int k = 0; k < 3; ++k)
                    sums[k] += span.weights[i] * rows[(size_t) (((span.first + (int) i) * width + x) * 3 + k)];

            const auto channel = [&] (int k) { return (juce::uint8) juce::jlimit (0, 255, (int) std::round (sums[k])); };
            shrunk.setPixelAt (x, y, juce::Colour (channel (0), channel (1), channel (2)));
        }

    return shrunk;
}

juce::MemoryBlock faceplateJpeg (const juce::File& artFolder, juce::String& error)
{
    const auto plate = composeFaceplate (artFolder, error);

    // composeFaceplate has already put the reason in error.
    if (! plate.isValid())
        return {};

    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (jpegQuality);

    if (! jpeg.writeImageToStream (shrinkByAreaAverage (plate, faceplatePictureWidth), out))
    {
        error = "cannot encode the picture";
        return {};
    }

    return out.getMemoryBlock();
}

} // namespace torvel::release
