"""A region of the X display's screen, read in the test's own process: quick
enough (a millisecond or so for a small region) to watch something change on
the screen many times a second, where starting a screenshot program each time
would take longer than what is watched. Needs a 24-bit TrueColor screen, as
tests/support/under_xvfb.sh makes.

    sys.path.insert(0, "<source>/tests/support")
    from x11_capture import Screen
    with Screen() as screen:
        region = screen.capture(x, y, width, height)
        red, green, blue = region.at(x + 3, y + 4)   # screen coordinates
"""
import ctypes

from x11_windows import Connection

_ALL_PLANES = ctypes.c_ulong(-1).value
_Z_PIXMAP = 2


class _XImage(ctypes.Structure):
    # The leading members of Xlib's XImage, up to the colour masks.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong)]


class Region:
    """The pixels of one capture, addressed in screen coordinates."""

    def __init__(self, x, y, width, height, pixels):
        self.x, self.y, self.width, self.height = x, y, width, height
        self._pixels = pixels  # bytes, blue green red and one unused byte a pixel, row after row

    def at(self, x, y):
        at = ((y - self.y) * self.width + (x - self.x)) * 4
        blue, green, red = self._pixels[at], self._pixels[at + 1], self._pixels[at + 2]
        return red, green, blue


class Screen(Connection):
    def __init__(self):
        super().__init__()
        self._x11.XGetImage.restype = ctypes.POINTER(_XImage)
        self._x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self._x11.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]

    def capture(self, x, y, width, height):
        image = self._x11.XGetImage(self._display, self.root, x, y, width, height, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            raise RuntimeError(f"no picture of the screen at {x},{y} {width}x{height}")
        try:
            found = image.contents
            if found.bits_per_pixel != 32 or found.byte_order != 0:
                raise RuntimeError(f"a screen of {found.bits_per_pixel} bits a pixel, order {found.byte_order}: "
                                   "only 32-bit least-significant-byte-first pixels are read")
            rows = [ctypes.string_at(ctypes.addressof(found.data.contents) + row * found.bytes_per_line, width * 4)
                    for row in range(height)]
            return Region(x, y, width, height, b"".join(rows))
        finally:
            self._x11.XDestroyImage(image)
