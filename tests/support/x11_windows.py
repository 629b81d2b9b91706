"""The X display's windows, looked up in the test's own process (Xlib through ctypes)
so that other clients' windows coming and going never fail a lookup.

A desktop's clients make and destroy windows all the time (tooltips, notifications,
a program's own transient windows). A lookup that asks the server about the whole
tree in one go (`xwininfo -root -tree`, `xdotool search`) exits with an error when
any window on the display is destroyed while it walks: the server answers that
window's question with BadWindow (or BadDrawable). Here each window is asked about
on its own, and a window the server no longer knows is taken as gone: it and
whatever lay under it are left out of the answer, and the walk goes on.

    sys.path.insert(0, "<source>/tests/support")
    from x11_windows import Windows
    with Windows() as windows:
        found = windows.find(name="^TORVEL$")       # [Window(id, name, window_class, x, y, width, height)]
        found = windows.find(window_class="torvel-webview-helper", visible=False)

Patterns are regular expressions searched in the window's name (WM_NAME, as UTF-8)
or class (WM_CLASS, its class part), upper and lower case alike, as xdotool's
search matches them. `visible` (the default) keeps only viewable windows (mapped,
and every window above them mapped). x and y are the window's top-left on the
screen; windows come depth first, each before those under it.

As a command, for the JavaScript support (tests/webview-x11/standalone-window.js):
    x11_windows.py [--name PATTERN] [--class PATTERN] [--all]
prints one line per window found, "ID X Y WIDTH HEIGHT NAME" (the id in decimal);
exit 0 when some were found, 1 when none, 2 without a display.
"""
import argparse
import ctypes
import ctypes.util
import re
import sys
from collections import namedtuple

Window = namedtuple("Window", "id name window_class x y width height")

_IS_VIEWABLE = 2


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _XTextProperty(ctypes.Structure):
    _fields_ = [("value", ctypes.c_void_p), ("encoding", ctypes.c_ulong), ("format", ctypes.c_int),
                ("nitems", ctypes.c_ulong)]


class _XClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_void_p), ("res_class", ctypes.c_void_p)]


class _XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p), ("resourceid", ctypes.c_ulong),
                ("serial", ctypes.c_ulong), ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_XErrorEvent))


def xlib():
    """libX11, with the argument and result types of the calls the support makes."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    signatures = {
        "XOpenDisplay": (ctypes.c_void_p, [ctypes.c_char_p]),
        "XCloseDisplay": (ctypes.c_int, [ctypes.c_void_p]),
        "XDefaultRootWindow": (ctypes.c_ulong, [ctypes.c_void_p]),
        "XQueryTree": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                      ctypes.POINTER(ctypes.c_uint)]),
        "XGetWindowAttributes": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]),
        "XGetWMName": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XTextProperty)]),
        "XGetClassHint": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XClassHint)]),
        "XTranslateCoordinates": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                                 ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                                 ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]),
        "XCreateSimpleWindow": (ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                                 ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                                 ctypes.c_ulong]),
        "XStoreName": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]),
        "XMapWindow": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong]),
        "XDestroyWindow": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong]),
        "XFlush": (ctypes.c_int, [ctypes.c_void_p]),
        "XSync": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_int]),
        "XFree": (ctypes.c_int, [ctypes.c_void_p]),
        "XSetErrorHandler": (ctypes.c_void_p, [_ERROR_HANDLER]),
    }
    for name, (result, arguments) in signatures.items():
        getattr(x11, name).restype = result
        getattr(x11, name).argtypes = arguments
    return x11


# Xlib's error handler is one for the whole process. A request about a window that
# is gone fails (its call returns 0, which every caller here checks); the error
# itself is no fault of the test's, so the handler only keeps the count.
_errors_seen = [0]


@_ERROR_HANDLER
def _note_error(display, event):
    _errors_seen[0] += 1
    return 0


class Connection:
    """A connection to the caller's display (DISPLAY), closed on leaving a `with` block."""

    def __init__(self):
        self._x11 = xlib()
        self._display = self._x11.XOpenDisplay(None)
        if not self._display:
            raise RuntimeError("no X display")
        self.root = self._x11.XDefaultRootWindow(self._display)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        if self._display:
            self._x11.XCloseDisplay(self._display)
            self._display = None


class Windows(Connection):
    def __init__(self):
        super().__init__()
        self._x11.XSetErrorHandler(_note_error)

    @property
    def vanished_requests(self):
        """How many requests failed in this process (windows that went meanwhile)."""
        return _errors_seen[0]

    def find(self, name=None, window_class=None, visible=True):
        """The windows whose name and class match the patterns given, depth first."""
        name_pattern = re.compile(name, re.IGNORECASE) if name is not None else None
        class_pattern = re.compile(window_class, re.IGNORECASE) if window_class is not None else None
        found = []
        self._walk(self.root, name_pattern, class_pattern, visible, found)
        return found

    def _walk(self, parent, name_pattern, class_pattern, visible, found):
        for window in self._children(parent):
            attributes = _XWindowAttributes()
            if not self._x11.XGetWindowAttributes(self._display, window, ctypes.byref(attributes)):
                continue  # gone, and whatever lay under it with it
            if visible and attributes.map_state != _IS_VIEWABLE:
                continue  # nothing under an unviewable window is viewable either
            name = self._name(window) or ""
            if name_pattern is None or name_pattern.search(name):
                window_class = self._class(window) or ""
                place = self._on_screen(window)
                if place is not None and (class_pattern is None or class_pattern.search(window_class)):
                    found.append(Window(window, name, window_class, *place, attributes.width, attributes.height))
            self._walk(window, name_pattern, class_pattern, visible, found)

    def _children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self._x11.XQueryTree(self._display, window, ctypes.byref(root), ctypes.byref(parent),
                                    ctypes.byref(children), ctypes.byref(count)):
            return []
        try:
            return [children[i] for i in range(count.value)]
        finally:
            if children:
                self._x11.XFree(children)

    def _name(self, window):
        text = _XTextProperty()
        if not self._x11.XGetWMName(self._display, window, ctypes.byref(text)) or not text.value:
            return None
        try:
            return ctypes.string_at(text.value, text.nitems).decode("utf-8", errors="replace")
        finally:
            self._x11.XFree(text.value)

    def _class(self, window):
        hint = _XClassHint()
        if not self._x11.XGetClassHint(self._display, window, ctypes.byref(hint)):
            return None
        try:
            return ctypes.string_at(hint.res_class).decode("utf-8", errors="replace") if hint.res_class else None
        finally:
            for text in (hint.res_name, hint.res_class):
                if text:
                    self._x11.XFree(text)

    def _on_screen(self, window):
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        if not self._x11.XTranslateCoordinates(self._display, window, self.root, 0, 0, ctypes.byref(x),
                                               ctypes.byref(y), ctypes.byref(child)):
            return None
        return x.value, y.value


def main():
    parser = argparse.ArgumentParser(description="Lists the display's windows whose name and class match.")
    parser.add_argument("--name", help="a pattern the window's name must hold")
    parser.add_argument("--class", dest="window_class", help="a pattern the window's class must hold")
    parser.add_argument("--all", action="store_true", help="unviewable windows too")
    options = parser.parse_args()
    try:
        with Windows() as windows:
            found = windows.find(options.name, options.window_class, visible=not options.all)
    except RuntimeError as error:
        print(error, file=sys.stderr)
        return 2
    for window in found:
        print(window.id, window.x, window.y, window.width, window.height, window.name)
    return 0 if found else 1


if __name__ == "__main__":
    sys.exit(main())
