/*
 * Cuts a square around one named layer out of the composed plate, shrinks it to iconSize and
 * encodes it as a PNG. composeFaceplate supplies the pixels, while the layer's position is read
 * from the same table separately; both use plate coordinates.
 */
#include "ReleaseIcon.h"

#include "FaceplatePicture.h"

namespace torvel::release
{

namespace
{
    constexpr const char* knobLayer = "heat-scale";

    /** The square around the layer's centre that holds all of it. */
    juce::Rectangle<int> squareAroundLayer (const juce::File& artFolder)
    {
        const auto table = juce::JSON::parse (artFolder.getChildFile ("faceplate.json"));

        if (const auto* layers = table["layers"].getArray())
            for (const auto& layer : *layers)
                if (layer["id"].toString() == knobLayer)
                {
                    const juce::Rectangle<int> area (layer["x"], layer["y"], layer["width"], layer["height"]);
                    // A 100 by 80 layer at (10, 20) gives a side of 100 and the square (10, 10,
                    // 100, 100), so it can reach beyond the plate even when the layer does not.
                    const auto side = juce::jmax (area.getWidth(), area.getHeight());
                    return area.withSizeKeepingCentre (side, side);
                }

        // Empty when the table or layer is absent; iconPng turns that into its error.
        return {};
    }
}

juce::MemoryBlock iconPng (const juce::File& artFolder, juce::String& error)
{
    const auto plate = composeFaceplate (artFolder, error);

    if (! plate.isValid())
        return {};

    const auto square = squareAroundLayer (artFolder);

    // A square overhanging the plate is refused, because clipping would trim it and the icon would
    // no longer be square.
    if (square.isEmpty() || ! plate.getBounds().contains (square))
    {
        error = juce::String ("no \"") + knobLayer + "\" layer inside the plate in " + artFolder.getFullPathName();
        return {};
    }

    juce::MemoryOutputStream out;

    if (! juce::PNGImageFormat().writeImageToStream (shrinkByAreaAverage (plate.getClippedImage (square), iconSize), out))
    {
        error = "cannot encode the icon";
        return {};
    }

    return out.getMemoryBlock();
}

} // namespace torvel::release
