#!/usr/bin/python3
"""The page in WebKitGTK 4.1, set up as torvel-webview-helper sets up its view.

Driven by tests/page/harness/webkit.js (read that file first: it is the API),
one JSON object a line each way:

  in  (stdin)   {"id": 1, "op": "load", "path": FILE, "scripts": [TEXT...], "width": W, "height": H}
                {"id": 2, "op": "evaluate", "body": JS, "args": {NAME: TEXT}}
                    JS is the body of an async function with the args as its string
                    variables; its value comes back as {"value": JSON} or {"undefined": true}
                {"id": 3, "op": "input", "steps": [["mousemove", X, Y], ["mousedown", 1], ["key", "Escape"]]}
                {"id": 4, "op": "resize", "width": W, "height": H}
                {"id": 5, "op": "screenshot", "path": PNG}
                {"id": 6, "op": "quit"}
  out (stdout)  {"id": N, "ok": true, "value": ...} or {"id": N, "ok": false, "error": TEXT}
                {"event": "message", "text": TEXT}       posted through window.__JUCE__
                {"event": "fault", "text": TEXT}         uncaught error, rejection, policy violation,
                                                         console error, request or navigation outside
                {"event": "request", "path": TEXT}       a request to the resource provider

The view is the helper's: an ephemeral context, the "juce" scheme registered as
secure and answered for juce://juce.backend/ alone ("/" and "/index.html", any
query ignored, get the document; nothing else does), the user scripts injected
at document start in the top frame, the "__juce__" message handler, hardware
acceleration "never", the background #101112. What differs is only what a test
needs: the document comes from a file, navigation is decided here (the
document itself and about:blank), and the window is a plain top-level window
at the screen's top left, so real X input (XTest) reaches it at page
coordinates.
"""

import ctypes
import json
import os
import subprocess
import sys
import time

import gi

gi.require_version ("Gdk", "3.0")
gi.require_version ("GdkX11", "3.0")
gi.require_version ("Gtk", "3.0")
gi.require_version ("WebKit2", "4.1")
from gi.repository import Gdk, GdkX11, Gio, GLib, Gtk, WebKit2  # noqa: E402,F401

SCHEME = "juce"
PROVIDER_ROOT = "juce://juce.backend/"
MESSAGE_HANDLER = "__juce__"
HARNESS_HANDLER = "__torvelHarness"
BACKGROUND = (16 / 255, 17 / 255, 18 / 255, 1.0)
# Generous limits for what the view does in its own time (hand input to its web process,
# take a new size): on a machine busy with parallel tests that may take seconds. The Node
# side gives up on a command after 30 s.
INPUT_LIMIT_SECONDS = 20
RESIZE_LIMIT_SECONDS = 20


def send (message):
    sys.stdout.write (json.dumps (message) + "\n")
    sys.stdout.flush()


def fault (text):
    send ({"event": "fault", "text": text})


# Installed before the page's own scripts. An ephemeral context (the helper's) never writes
# console messages out, so the page reports its faults itself; it also counts the input it
# receives (INPUT_COUNTERS).
PAGE_WATCH = """(function () {
    "use strict";
    const handler = window.webkit.messageHandlers.%s;
    const post = (text) => handler.postMessage (String (text));
    const text = (value) => value instanceof Error ? value.name + ": " + value.message : String (value);
    const error = console.error;
    console.error = function (...values) { post ("console error: " + values.map (text).join (" ")); return error.apply (console, values); };
    window.addEventListener ("error", (event) => post ("uncaught: " + (event.error !== undefined ? text (event.error) : event.message)));
    window.addEventListener ("unhandledrejection", (event) => post ("unhandled rejection: " + text (event.reason)));
    document.addEventListener ("securitypolicyviolation", (event) =>
        post ("content-security-policy violation: " + event.violatedDirective + " blocked " + event.blockedURI));

    // INPUT_COUNTERS: what input the page has received, counted before any page listener
    // runs (pointer events rather than mouse events, which a page may suppress).
    const input = { pointerdown: 0, pointerup: 0, keydown: 0, keyup: 0, wheel: 0, x: -1, y: -1 };
    Object.defineProperty (window, "__torvelInput", { get: () => Object.assign ({}, input) });
    for (const type of ["pointerdown", "pointerup", "keydown", "keyup", "wheel"])
        window.addEventListener (type, () => { input[type] += 1; }, { capture: true, passive: true });
    window.addEventListener ("pointermove", (event) => { input.x = Math.round (event.clientX); input.y = Math.round (event.clientY); },
                             { capture: true, passive: true });
    window.addEventListener ("pointerdown", (event) => { input.x = Math.round (event.clientX); input.y = Math.round (event.clientY); },
                             { capture: true, passive: true });
})();""" % HARNESS_HANDLER


# The page's input counters once they have reached wantedText (and the pointer stands at
# pointerText, unless null), or after limitText ms: looked at every 5 ms inside the page.
INPUT_ARRIVED = """const wanted = JSON.parse (wantedText), pointer = JSON.parse (pointerText), deadline = Date.now() + Number (limitText);
return await new Promise ((resolve) => {
    const look = () => {
        const now = window.__torvelInput;
        const arrived = Object.keys (wanted).every ((name) => now[name] >= wanted[name])
                        && (pointer === null || (now.x === pointer[0] && now.y === pointer[1]));
        if (arrived || Date.now() > deadline)
            resolve (now);
        else
            setTimeout (look, 5);
    };
    look();
});"""


class Pointer:
    """The X pointer moved and its buttons pressed through XTest from this process, as a
    user's device would: starting xdotool for each step cost more than the step itself on
    a busy machine, and a drag is many steps. Keys still go through xdotool."""

    def __init__ (self):
        self.x11 = ctypes.CDLL ("libX11.so.6")
        self.xtest = ctypes.CDLL ("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay (None)
        if not self.display:
            raise RuntimeError ("no X display for the pointer")

    # Each returns once the server has acted on the step (XSync): the pointer is there.
    def move (self, x, y):
        self.xtest.XTestFakeMotionEvent (self.display, -1, x, y, 0)
        self.x11.XSync (self.display, 0)

    def button (self, number, pressed):
        self.xtest.XTestFakeButtonEvent (self.display, number, 1 if pressed else 0, 0)
        self.x11.XSync (self.display, 0)


class Driver:
    def __init__ (self):
        self.document = b""
        self.loaded = None
        self.window = None
        self.view = None
        self.content = None
        self.pending_resize = None
        self.pointer = None

    # --- the view, as the helper builds it -----------------------------------
    def create_view (self, width, height):
        context = WebKit2.WebContext.new_ephemeral()
        context.register_uri_scheme (SCHEME, self.on_resource)
        context.get_security_manager().register_uri_scheme_as_secure (SCHEME)

        self.content = WebKit2.UserContentManager()
        self.content.connect ("script-message-received::" + MESSAGE_HANDLER, self.on_page_message)
        self.content.register_script_message_handler (MESSAGE_HANDLER)
        self.content.connect ("script-message-received::" + HARNESS_HANDLER, self.on_harness_message)
        self.content.register_script_message_handler (HARNESS_HANDLER)

        self.view = WebKit2.WebView (web_context=context, user_content_manager=self.content)
        settings = self.view.get_settings()
        settings.set_hardware_acceleration_policy (WebKit2.HardwareAccelerationPolicy.NEVER)
        settings.set_javascript_can_open_windows_automatically (True)
        settings.set_enable_developer_extras (False)
        self.view.set_background_color (Gdk.RGBA (*BACKGROUND))

        self.view.connect ("decide-policy", self.on_decide_policy)
        self.view.connect ("create", self.on_create)
        self.view.connect ("load-changed", self.on_load_changed)
        self.view.connect ("resource-load-started", self.on_resource_load_started)
        self.view.connect ("web-process-terminated", lambda view, reason: fault ("web process ended: " + str (reason)))

        self.window = Gtk.Window (type=Gtk.WindowType.TOPLEVEL)
        self.window.set_decorated (False)
        self.window.move (0, 0)
        self.window.set_default_size (width, height)
        self.window.add (self.view)
        self.window.show_all()
        Gdk.Display.get_default().sync()
        # No window manager hands out the keyboard under Xvfb: the window takes it itself.
        subprocess.run (["xdotool", "windowfocus", str (self.window.get_window().get_xid())], check=False, timeout=10)
        self.view.grab_focus()

    def on_resource (self, request):
        uri = request.get_uri()
        if not uri.startswith (PROVIDER_ROOT):
            request.finish_error (GLib.Error.new_literal (Gio.io_error_quark(), "unknown host", Gio.IOErrorEnum.NOT_FOUND))
            fault ("request outside the document: " + uri)
            return
        path = "/" + uri[len (PROVIDER_ROOT):]
        send ({"event": "request", "path": path})
        found = path.split ("?")[0] in ("/", "/index.html")
        data = self.document if found else b""
        response = WebKit2.URISchemeResponse.new (Gio.MemoryInputStream.new_from_bytes (GLib.Bytes.new (data)), len (data))
        response.set_status (200 if found else 404, "OK" if found else "Not Found")
        if found:
            response.set_content_type ("text/html")
        request.finish_with_response (response)

    def on_decide_policy (self, view, decision, kind):
        if kind == WebKit2.PolicyDecisionType.NEW_WINDOW_ACTION:
            fault ("new window: " + decision.get_navigation_action().get_request().get_uri())
            decision.ignore()
            return True
        if kind != WebKit2.PolicyDecisionType.NAVIGATION_ACTION:
            return False
        uri = decision.get_navigation_action().get_request().get_uri()
        if uri == "about:blank" or uri.startswith (PROVIDER_ROOT):
            decision.use()
        else:
            fault ("navigation outside the document: " + uri)
            decision.ignore()
        return True

    def on_create (self, view, action):
        fault ("new window: " + action.get_request().get_uri())
        return None

    def on_resource_load_started (self, view, resource, request):
        uri = request.get_uri()
        if not uri.startswith ((PROVIDER_ROOT, "data:", "blob:", "about:")):
            fault ("request outside the document: " + uri)

    def on_load_changed (self, view, event):
        if event == WebKit2.LoadEvent.FINISHED and self.loaded is not None:
            reply, self.loaded = self.loaded, None
            reply ({"uri": view.get_uri()})

    def on_page_message (self, manager, result):
        value = result.get_js_value()
        if value.is_string():
            send ({"event": "message", "text": value.to_string()})

    def on_harness_message (self, manager, result):
        fault (result.get_js_value().to_string())

    # --- operations ----------------------------------------------------------
    def op_load (self, message, reply):
        with open (message["path"], "rb") as source:
            self.document = source.read()
        if self.view is None:
            self.create_view (message["width"], message["height"])
        self.content.remove_all_scripts()
        for text in [PAGE_WATCH] + message["scripts"]:
            self.content.add_script (WebKit2.UserScript.new (text, WebKit2.UserContentInjectedFrames.TOP_FRAME,
                                                             WebKit2.UserScriptInjectionTime.START, None, None))
        self.loaded = reply
        self.view.load_uri (PROVIDER_ROOT + "index.html")

    def op_evaluate (self, message, reply):
        arguments = GLib.Variant ("a{sv}", {name: GLib.Variant ("s", text) for name, text in message.get ("args", {}).items()})

        def done (view, result):
            try:
                value = view.call_async_javascript_function_finish (result)
            except GLib.Error as error:
                reply (None, error.message)
                return
            if value.is_undefined():
                reply ({"undefined": True})
            else:
                reply ({"value": json.loads (value.to_json (0))})

        self.view.call_async_javascript_function (message["body"], -1, arguments, None, None, None, done)

    def op_input (self, message, reply):
        # Through XTest, as a user's devices would (Pointer here, xdotool for keys); coordinates are the window's.
        # The reply waits until the page has seen every event sent (INPUT_COUNTERS), as the
        # view hands input to its web process in its own time.
        origin = self.window.get_window().get_origin()
        x0, y0 = origin[1], origin[2]
        if self.pointer is None:
            self.pointer = Pointer()
        actions = []  # a key is one xdotool run ("type" takes every argument after it as text)
        expected = {"pointerdown": 0, "pointerup": 0, "keydown": 0, "keyup": 0, "wheel": 0}
        pointer = None
        for step in message["steps"]:
            kind, rest = step[0], step[1:]
            if kind == "mousemove":
                at = (round (x0 + rest[0]), round (y0 + rest[1]))
                actions.append (lambda at=at: self.pointer.move (*at))
                pointer = [round (rest[0]), round (rest[1])]
            elif kind in ("mousedown", "mouseup", "click"):
                number = int (rest[0])
                if kind != "mouseup":
                    actions.append (lambda number=number: self.pointer.button (number, True))
                if kind != "mousedown":
                    actions.append (lambda number=number: self.pointer.button (number, False))
                if rest[0] in (4, 5, 6, 7):
                    expected["wheel"] += 1
                else:
                    expected["pointerdown"] += kind != "mouseup"
                    expected["pointerup"] += kind != "mousedown"
            elif kind in ("keydown", "keyup", "key"):
                command = [kind, "--clearmodifiers", rest[0]] if kind == "key" else [kind, rest[0]]
                actions.append (lambda command=command: subprocess.run (["xdotool"] + command, check=True, capture_output=True))
                expected["keyup" if kind != "keydown" else "keydown"] += 1
            elif kind == "type":
                command = ["type", "--delay", "12", "--", rest[0]]
                actions.append (lambda command=command: subprocess.run (["xdotool"] + command, check=True, capture_output=True))
                expected["keyup"] += len (rest[0])
            else:
                reply (None, "unknown input step: " + kind)
                return

        def seen (view, result, then):
            try:
                then (json.loads (view.call_async_javascript_function_finish (result).to_json (0)))
            except GLib.Error as error:
                reply (None, "input: " + error.message)
            except Exception as error:  # noqa: BLE001 (a failed step fails this command alone)
                reply (None, "input: " + type (error).__name__ + ": " + str (error))

        def read_counters (then):
            self.view.call_async_javascript_function ("return window.__torvelInput;", -1, None, None, None, None, seen, then)

        def send_input (before):
            for action in actions:
                action()
            wanted = {name: before[name] + count for name, count in expected.items()}
            # The page waits for the events itself and answers once: asking it again and again
            # across the process boundary cost a round trip each time.
            arguments = GLib.Variant ("a{sv}", {"wantedText": GLib.Variant ("s", json.dumps (wanted)),
                                                "pointerText": GLib.Variant ("s", json.dumps (pointer)),
                                                "limitText": GLib.Variant ("s", str (INPUT_LIMIT_SECONDS * 1000))})
            self.view.call_async_javascript_function (INPUT_ARRIVED, -1, arguments, None, None, None, seen,
                                                      lambda now: check (wanted, now))

        def check (wanted, now):
            if arrived (wanted, now):
                reply ({})
            else:
                reply (None, "the page did not receive the input within %d s: " % INPUT_LIMIT_SECONDS
                             + json.dumps ({"wanted": wanted, "pointer": pointer, "seen": now}))

        def arrived (wanted, now):
            return all (now[name] >= count for name, count in wanted.items()) and (pointer is None or [now["x"], now["y"]] == pointer)

        read_counters (send_input)

    def op_resize (self, message, reply):
        width, height = message["width"], message["height"]
        self.window.resize (width, height)
        self.when_allocated (width, height, reply, time.monotonic() + RESIZE_LIMIT_SECONDS)

    def when_allocated (self, width, height, reply, deadline):
        allocation = self.view.get_allocation()
        if (allocation.width, allocation.height) == (width, height) or time.monotonic() > deadline:
            GLib.timeout_add (50, lambda: reply ({"width": allocation.width, "height": allocation.height}) and False)
            return
        GLib.timeout_add (10, lambda: self.when_allocated (width, height, reply, deadline) and False)

    def op_screenshot (self, message, reply):
        # What the window shows once the page has painted its last change (two frames on)
        # and the view has then drawn itself to the window once more (however late a busy
        # machine's frame clock gets to that).
        taken = []

        def capture():
            if taken:
                return
            taken.append (True)
            window = self.window.get_window()
            pixbuf = Gdk.pixbuf_get_from_window (window, 0, 0, window.get_width(), window.get_height())
            pixbuf.savev (message["path"], "png", [], [])
            reply ({"width": pixbuf.get_width(), "height": pixbuf.get_height()})

        def drawn (clock):
            clock.disconnect (handler[0])
            GLib.idle_add (lambda: capture() and False)

        clock = self.window.get_frame_clock()
        handler = []

        def redraw():
            handler.append (clock.connect ("after-paint", drawn))
            self.view.queue_draw()

        def painted (view, result):
            view.call_async_javascript_function_finish (result)
            GLib.timeout_add (100, lambda: redraw() and False)

        self.view.call_async_javascript_function ("await new Promise ((r) => requestAnimationFrame (() => requestAnimationFrame (r)));",
                                                  -1, None, None, None, None, painted)

    def op_quit (self, message, reply):
        reply ({})
        Gtk.main_quit()

    def handle (self, line):
        try:
            message = json.loads (line)
        except ValueError:
            send ({"event": "fault", "text": "driver: a command that is not JSON: " + line[:80]})
            return

        def reply (value, error=None):
            if error is None:
                send ({"id": message["id"], "ok": True, "value": value})
            else:
                send ({"id": message["id"], "ok": False, "error": error})

        operation = getattr (self, "op_" + str (message.get ("op")), None)
        if operation is None:
            reply (None, "unknown operation: " + str (message.get ("op")))
            return
        try:
            operation (message, reply)
        except Exception as error:  # a bad command fails alone; the page stays as it was
            reply (None, type (error).__name__ + ": " + str (error))


def read_commands (driver):
    pending = bytearray()

    def on_readable (fd, condition):
        chunk = os.read (fd, 65536)
        if not chunk:
            Gtk.main_quit()
            return GLib.SOURCE_REMOVE
        pending.extend (chunk)
        while b"\n" in pending:
            line, _, rest = bytes (pending).partition (b"\n")
            pending[:] = rest
            if line.strip():
                driver.handle (line.decode ("utf-8"))
        return GLib.SOURCE_CONTINUE

    GLib.unix_fd_add_full (GLib.PRIORITY_DEFAULT, 0, GLib.IOCondition.IN | GLib.IOCondition.HUP, on_readable)


def main():
    Gdk.set_allowed_backends ("x11")
    if not Gtk.init_check (sys.argv)[0]:
        sys.stderr.write ("webkit driver: no display\n")
        return 1
    read_commands (Driver())
    send ({"event": "ready", "webkit": "%d.%d.%d" % (WebKit2.get_major_version(), WebKit2.get_minor_version(), WebKit2.get_micro_version())})
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit (main())
