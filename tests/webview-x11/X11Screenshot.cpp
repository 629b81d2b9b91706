/*
 * Takes a picture of the whole screen with a grabber made for that one call, writes pictures as
 * PNG and computes a colour's brightness.
 */
#include "X11Screenshot.h"

#include "X11ScreenGrabber.h"

juce::Image takeX11Screenshot()
{
    X11ScreenGrabber grabber;
    return X11ScreenGrabber::toImage (grabber.grab (grabber.screen()));
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream appends to an existing file, so the old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

double luminanceOf (juce::Colour colour)
{
    return (0.2126 * colour.getRed() + 0.7152 * colour.getGreen() + 0.0722 * colour.getBlue()) / 255.0;
}
