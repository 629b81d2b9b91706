#include "X11Screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

juce::Image takeX11Screenshot()
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    const Window root = DefaultRootWindow (display);
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, root, &attributes);
    XImage* shot = XGetImage (display, root, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height,
                              AllPlanes, ZPixmap);
    juce::Image image;

    if (shot != nullptr)
    {
        image = juce::Image (juce::Image::RGB, attributes.width, attributes.height, false);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                const auto value = XGetPixel (shot, x, y);
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((value & shot->red_mask) >> 16),
                                                           (juce::uint8) ((value & shot->green_mask) >> 8),
                                                           (juce::uint8) (value & shot->blue_mask)));
            }

        XDestroyImage (shot);
    }

    XCloseDisplay (display);
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

double luminanceOf (juce::Colour colour)
{
    return (0.2126 * colour.getRed() + 0.7152 * colour.getGreen() + 0.0722 * colour.getBlue()) / 255.0;
}
