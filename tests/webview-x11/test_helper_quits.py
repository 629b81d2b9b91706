"""The web view helper, driven over its channel as the plug-in drives it, loads a
page from the provider, passes on the page's message, and then quits by itself
with status 0, both on a quit frame and when the channel closes, and quits as
quietly when the channel closes before it has answered at all. Asked to end
the page's web process, it does, says so, and loads the page afresh in a new
one when told to. The plug-in
gives it only a moment before ending it, so this is where the helper's whole
life, its exit included, runs to the end (and, in sanitizer builds, where its
leaks are checked). Runs itself under a virtual display.
Usage: test_helper_quits.py <helper executable>"""
import os
import socket
import struct
import subprocess
import sys

SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")
sys.path.insert(0, SUPPORT)

from time_scale import scaled  # noqa: E402

CHANNEL_FD = 3

# Frame kinds, as the channel numbers them.
NAVIGATE, RESOURCE_FOUND, ALLOW_NAVIGATION, QUIT, END_WEB_PROCESS = 2, 4, 6, 8, 10
PLUG_READY, PAGE_MESSAGE, RESOURCE_REQUEST, NAVIGATION_REQUEST, LOAD_FINISHED = 64, 65, 66, 67, 69
WEB_PROCESS_ENDED = 71

PAGE = b"<html><body><script>window.webkit.messageHandlers.__juce__.postMessage('page up')</script></body></html>"


def encode(kind, request=0, body=b""):
    return struct.pack("<IBI", 5 + len(body), kind, request) + body


class Channel:
    def __init__(self, end):
        self.end, self.pending = end, b""

    def next_frame(self):
        while len(self.pending) < 4 or len(self.pending) < 4 + struct.unpack_from("<I", self.pending)[0]:
            data = self.end.recv(65536)
            assert data, "the helper closed the channel"
            self.pending += data
        size = struct.unpack_from("<I", self.pending)[0]
        kind, request = struct.unpack_from("<BI", self.pending, 4)
        body, self.pending = self.pending[9:4 + size], self.pending[4 + size:]
        return kind, request, body


def start_helper(helper, **options):
    ours, theirs = socket.socketpair()
    ours.settimeout(scaled(60))
    os.dup2(theirs.fileno(), 100, inheritable=True)
    program = subprocess.Popen([helper, "--channel-fd", str(CHANNEL_FD)], close_fds=False,
                               preexec_fn=lambda: os.dup2(100, CHANNEL_FD), **options)
    os.close(100)
    theirs.close()
    return ours, program


def load_page(ours, channel, seen):
    """Asks for the page and answers the helper until it has loaded and said so."""
    ours.sendall(encode(NAVIGATE, body=b"juce://juce.backend/index.html"))
    seen -= {PAGE_MESSAGE, LOAD_FINISHED}

    while not {PLUG_READY, PAGE_MESSAGE, LOAD_FINISHED} <= seen:
        kind, request, body = channel.next_frame()
        seen.add(kind)
        if kind == NAVIGATION_REQUEST:
            ours.sendall(encode(ALLOW_NAVIGATION, request))
        elif kind == RESOURCE_REQUEST:
            assert body == b"/index.html", body
            ours.sendall(encode(RESOURCE_FOUND, request, b"text/html\0" + PAGE))
        elif kind == PAGE_MESSAGE:
            assert body == b"page up", body


def web_processes(helper_pid):
    listed = subprocess.run(["pgrep", "-P", str(helper_pid), "-x", "WebKitWebProces"], capture_output=True, text=True)
    return set(listed.stdout.split())


def run_helper(helper, ending):
    ours, program = start_helper(helper)
    try:
        channel, seen = Channel(ours), set()
        load_page(ours, channel, seen)

        if ending == "quit frame after its web process was ended":
            first = web_processes(program.pid)
            assert first, "no web process ran the page"
            ours.sendall(encode(END_WEB_PROCESS))
            kind, body = None, None
            while kind != WEB_PROCESS_ENDED:
                kind, _, body = channel.next_frame()
            assert body == b"ended", body
            load_page(ours, channel, seen)
            assert web_processes(program.pid).isdisjoint(first), "the page loaded in the web process that was ended"

        if ending.startswith("quit frame"):
            ours.sendall(encode(QUIT))
        else:
            ours.close()
        status = program.wait(timeout=scaled(60))
        assert status == 0, f"the helper ended with status {status} after a {ending}"
        print(f"ok: the helper loaded the page and quit by itself after a {ending}")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def run_helper_left_at_start(helper):
    """The plug-in closes the channel, with a page asked for, while the helper is
    still starting (long before its window exists): the helper's first frame
    finds no one, and it ends there without starting its main loop."""
    ours, program = start_helper(helper, stderr=subprocess.PIPE)
    try:
        ours.sendall(encode(NAVIGATE, body=b"juce://juce.backend/index.html"))
        ours.close()
        _, errors = program.communicate(timeout=scaled(60))
        errors = errors.decode(errors="replace")
        assert program.returncode == 0, f"the helper ended with status {program.returncode}: {errors}"
        assert "CRITICAL" not in errors, errors
        print("ok: the helper quit quietly when the channel closed before its first frame")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def main():
    if sys.argv[1] != "--on-display":
        runner = os.path.join(SUPPORT, "under_xvfb.sh")
        os.execv(runner, [runner, sys.executable, os.path.abspath(__file__), "--on-display", sys.argv[1]])
    for ending in ("quit frame", "closed channel", "quit frame after its web process was ended"):
        run_helper(sys.argv[2], ending)
    run_helper_left_at_start(sys.argv[2])


if __name__ == "__main__":
    main()
