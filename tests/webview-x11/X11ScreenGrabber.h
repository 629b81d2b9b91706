#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdint>
#include <memory>

/** Parts of the running X display's screen, grabbed again and again through one
    connection: a test that looks at the screen after every key pays for the
    connection and the memory once. The pixels come through shared memory (MIT-SHM)
    where the server offers it, else down the connection. */
class X11ScreenGrabber
{
public:
    X11ScreenGrabber();
    ~X11ScreenGrabber();

    /** False when there is no display. */
    bool isOpen() const;

    /** The screen's size; empty when there is no display. */
    juce::Rectangle<int> screen() const;

    /** A grab's pixels, valid until the next grab. */
    struct Pixels
    {
        juce::Rectangle<int> area;   // on the screen
        const std::uint8_t* rows = nullptr;
        int bytesPerRow = 0;

        /** 0xRRGGBB at (x, y) of the screen, inside `area`. */
        std::uint32_t rgb (int x, int y) const
        {
            return reinterpret_cast<const std::uint32_t*> (rows + (y - area.getY()) * bytesPerRow)[x - area.getX()] & 0xffffffu;
        }
    };

    /** The pixels in `area`, clipped to the screen: an empty area when nothing of it is on
        the screen; no rows when the grab failed. */
    Pixels grab (juce::Rectangle<int> area);

    /** The same pixels as an RGB image, pixel (0, 0) the area's top left (invalid when there are none). */
    static juce::Image toImage (const Pixels& pixels);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;

    JUCE_DECLARE_NON_COPYABLE (X11ScreenGrabber)
};
