#include "X11Screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
juce::Image grab (std::optional<juce::Rectangle<int>> wanted)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    const Window root = DefaultRootWindow (display);
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, root, &attributes);
    const auto screen = juce::Rectangle<int> (attributes.width, attributes.height);
    const auto area = wanted ? wanted->getIntersection (screen) : screen;
    juce::Image image;

    if (! area.isEmpty())
    {
        if (XImage* shot = XGetImage (display, root, area.getX(), area.getY(), (unsigned) area.getWidth(),
                                      (unsigned) area.getHeight(), AllPlanes, ZPixmap))
        {
            image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            // A 32-bit ZPixmap (Xvfb's 24-bit screens) is read as it lies, into the image's own lines;
            // other layouts pixel by pixel.
            const bool direct = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst && shot->red_mask == 0xff0000
                                && shot->green_mask == 0xff00 && shot->blue_mask == 0xff;

            const bool packed = pixels.pixelFormat == juce::Image::RGB && pixels.pixelStride == 3;

            for (int y = 0; y < area.getHeight(); ++y)
            {
                auto* line = reinterpret_cast<juce::PixelRGB*> (pixels.getLinePointer (y));

                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto value = direct ? reinterpret_cast<const juce::uint32*> (shot->data + y * shot->bytes_per_line)[x]
                                              : (juce::uint32) XGetPixel (shot, x, y);
                    const auto red = (juce::uint8) ((value & shot->red_mask) >> 16);
                    const auto green = (juce::uint8) ((value & shot->green_mask) >> 8);
                    const auto blue = (juce::uint8) (value & shot->blue_mask);

                    if (packed)
                        line[x].setARGB (0xff, red, green, blue);
                    else
                        pixels.setPixelColour (x, y, juce::Colour (red, green, blue));
                }
            }

            XDestroyImage (shot);
        }
    }

    XCloseDisplay (display);
    return image;
}
} // namespace

juce::Image takeX11Screenshot()
{
    return grab (std::nullopt);
}

juce::Image takeX11Screenshot (juce::Rectangle<int> area)
{
    return grab (area);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
