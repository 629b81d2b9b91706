/*
 * Copies rectangles of the X root window into memory that the caller reads in place. One
 * Connection keeps the display, a shared memory segment and the last image between grabs. A grab
 * is clipped to the screen, the previous image is released, shared memory is tried, and XGetImage
 * takes over when that fails. The result points into the image itself when its layout already
 * suits, otherwise into a conversion buffer that is reused, which is why the next grab ends its
 * life. toImage makes a copy that lasts longer.
 */
#include "X11ScreenGrabber.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <vector>

namespace
{
// X reports a failed request later, through the error handler and not the return value. So this is
// cleared before a request and read only after XSync has brought any error in.
bool failedRequest = false;

// Stands in for Xlib's default handler, which would end the process on an error. Xlib ignores the
// value returned.
int noteFailure (Display*, XErrorEvent*)
{
    failedRequest = true;
    return 0;
}

// Xvfb's 24-bit screens: 32 bits a pixel, 0xRRGGBB in host order, read as it lies.
bool isPlainRgb (const XImage& image)
{
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xff0000
           && image.green_mask == 0xff00 && image.blue_mask == 0xff;
}
} // namespace

struct X11ScreenGrabber::Connection
{
    Display* display = nullptr;
    XWindowAttributes root {};
    XShmSegmentInfo segment {};   // one segment as large as the screen, shared by every grab
    // True only once the server and this process are both attached, so the destructor has
    // something to detach.
    bool shared = false;
    XImage* last = nullptr;       // the last grab's image (its memory the segment's, when shared)
    std::vector<std::uint32_t> converted;

    Connection()
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return;

        XGetWindowAttributes (display, DefaultRootWindow (display), &root);
        // The screen's size must be known first, because attachSegment computes the segment's size
        // from it.
        shared = XShmQueryExtension (display) && attachSegment();
    }

    ~Connection()
    {
        if (display == nullptr)
            return;

        dropLast();

        if (shared)
        {
            XShmDetach (display, &segment);
            // Has the server carry out the detach before this side lets go of the memory.
            XSync (display, False);
            shmdt (segment.shmaddr);
        }

        XCloseDisplay (display);
    }

    bool attachSegment()
    {
        // Four bytes for each pixel of the screen: 1280 x 1024 needs 5,242,880 bytes. The casts
        // come first so that the product is formed in size_t, not int.
        const auto bytes = (size_t) root.width * (size_t) root.height * 4;
        segment.shmid = shmget (IPC_PRIVATE, bytes, IPC_CREAT | 0600);

        if (segment.shmid < 0)
            return false;

        segment.shmaddr = static_cast<char*> (shmat (segment.shmid, nullptr, 0));
        // Marked before the shmat result is looked at, so a failed attach leaves no segment
        // behind, and neither does a crash later. Linux still lets the server attach by id to a
        // segment marked this way.
        shmctl (segment.shmid, IPC_RMID, nullptr);   // gone once both sides detach
        segment.readOnly = False;

        if (segment.shmaddr == reinterpret_cast<char*> (-1))
            return false;

        failedRequest = false;
        const auto previous = XSetErrorHandler (noteFailure);
        // XShmAttach only queues the request; a refusal, such as from a server on another machine,
        // shows up during XSync.
        const bool attached = XShmAttach (display, &segment) && XSync (display, False) && ! failedRequest;
        XSetErrorHandler (previous);

        // shared stays false in this case, so the destructor will not undo the mapping.
        if (! attached)
            shmdt (segment.shmaddr);

        return attached;
    }

    void dropLast()
    {
        if (last == nullptr)
            return;

        if (shared)
            last->data = nullptr;   // the segment's memory, not the image's own

        XDestroyImage (last);
        last = nullptr;
    }

    XImage* grab (juce::Rectangle<int> area)
    {
        dropLast();
        const auto width = (unsigned) area.getWidth(), height = (unsigned) area.getHeight();

        if (shared)
        {
            // Makes only the client's description of the image, laid over the segment; no pixels
            // move yet.
            last = XShmCreateImage (display, root.visual, (unsigned) root.depth, ZPixmap, segment.shmaddr, &segment, width, height);
            failedRequest = false;
            const auto previous = XSetErrorHandler (noteFailure);
            // The size test must come before XShmGetImage, since the server writes bytes_per_line
            // * height bytes from the segment's start. A 100 x 50 area at 32 bits a pixel needs
            // 400 * 50 = 20,000.
            const bool got = last != nullptr && (size_t) last->bytes_per_line * height <= (size_t) root.width * (size_t) root.height * 4
                             && XShmGetImage (display, root.root, last, area.getX(), area.getY(), AllPlanes)
                             && XSync (display, False) && ! failedRequest;
            XSetErrorHandler (previous);

            if (got)
                return last;

            dropLast();
        }

        last = XGetImage (display, root.root, area.getX(), area.getY(), width, height, AllPlanes, ZPixmap);
        return last;
    }
};

X11ScreenGrabber::X11ScreenGrabber() : connection (std::make_unique<Connection>()) {}

X11ScreenGrabber::~X11ScreenGrabber() = default;

bool X11ScreenGrabber::isOpen() const
{
    return connection->display != nullptr;
}

juce::Rectangle<int> X11ScreenGrabber::screen() const
{
    // The empty rectangle also guards grab(): an intersection with it is empty, so grab() returns
    // before it uses the null display.
    return isOpen() ? juce::Rectangle<int> (connection->root.width, connection->root.height) : juce::Rectangle<int>();
}

X11ScreenGrabber::Pixels X11ScreenGrabber::grab (juce::Rectangle<int> area)
{
    Pixels pixels;
    // X refuses a request that reaches outside the screen. On a 1280 x 1024 screen, (1200, 1000)
    // with size 200 x 100 becomes 80 x 24.
    pixels.area = area.getIntersection (screen());

    if (pixels.area.isEmpty())
        return pixels;

    const XImage* image = connection->grab (pixels.area);

    if (image == nullptr)
        return pixels;   // no rows: the grab failed

    if (isPlainRgb (*image))
    {
        pixels.rows = reinterpret_cast<const std::uint8_t*> (image->data);
        pixels.bytesPerRow = image->bytes_per_line;
        return pixels;
    }

    // Any other layout, pixel by pixel into 0xRRGGBB.
    auto& converted = connection->converted;
    const auto width = pixels.area.getWidth(), height = pixels.area.getHeight();
    converted.resize ((size_t) width * (size_t) height);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto value = XGetPixel (const_cast<XImage*> (image), x, y);
            // Shifts a channel down by its mask's trailing zeros. With red_mask 0xff, green_mask
            // 0xff00 and blue_mask 0xff0000, the value 0x332211 gives 0x11, 0x22 and 0x33, stored
            // as 0x112233. A zero mask is answered first because __builtin_ctzl is undefined for
            // 0.
            const auto channel = [value] (unsigned long mask)
            {
                return mask == 0 ? 0u : (std::uint32_t) (((value & mask) >> __builtin_ctzl (mask)) & 0xffu);
            };
            converted[(size_t) (y * width + x)] = channel (image->red_mask) << 16 | channel (image->green_mask) << 8
                                                  | channel (image->blue_mask);
        }

    pixels.rows = reinterpret_cast<const std::uint8_t*> (converted.data());
    pixels.bytesPerRow = width * 4;
    return pixels;
}

juce::Image X11ScreenGrabber::toImage (const Pixels& pixels)
{
    if (pixels.area.isEmpty() || pixels.rows == nullptr)
        return {};

    // The image need not be cleared, as the loop below writes all its pixels.
    juce::Image image (juce::Image::RGB, pixels.area.getWidth(), pixels.area.getHeight(), false);
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < pixels.area.getHeight(); ++y)
        for (int x = 0; x < pixels.area.getWidth(); ++x)
        {
            // rgb() takes screen coordinates, so the area's origin is added back to the image's x
            // and y.
            const auto rgb = pixels.rgb (pixels.area.getX() + x, pixels.area.getY() + y);
            bitmap.setPixelColour (x, y, juce::Colour ((juce::uint8) (rgb >> 16), (juce::uint8) (rgb >> 8), (juce::uint8) rgb));
        }

    return image;
}
