"""openbox, for the window tests that need a window manager, on the caller's display
(run it under tests/support/under_xvfb.sh).

    sys.path.insert(0, "<source>/tests/support")
    from window_manager import Openbox, WindowManagerError
    manager = Openbox().start()     # returns once openbox manages the screen
    ...
    manager.stop()                  # or: with Openbox(): ...

openbox starts without a session manager (--sm-disable), what it prints kept in a
file of its own. It manages the screen once it names itself on the root window
(_NET_SUPPORTING_WM_CHECK). When it has not within 30 s (stretched by the time
scale), start() stops it and raises WindowManagerError saying which: openbox ended,
with its exit status and what it printed; or it ran and never named itself, with
what it printed. stop() ends it by its process id (SIGTERM, then SIGKILL after 10 s).
"""
import subprocess
import tempfile
import time

from time_scale import scaled

START_SECONDS = 30


class WindowManagerError(Exception):
    pass


def manages_the_screen():
    """Whether a window manager has named itself on the root window."""
    named = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True)
    return "window id # 0x" in named.stdout


class Openbox:
    def __init__(self):
        self._process = None
        self._log = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        self._log = tempfile.NamedTemporaryFile(prefix="torvel-openbox-", suffix=".log")
        try:
            self._process = subprocess.Popen(["openbox", "--sm-disable"], stdin=subprocess.DEVNULL,
                                             stdout=self._log, stderr=subprocess.STDOUT)
        except FileNotFoundError:
            raise WindowManagerError("openbox is not installed (./scripts/setup installs it)") from None
        deadline = time.monotonic() + scaled(START_SECONDS)
        while not manages_the_screen():
            if self._process.poll() is not None:
                raise self._failure(f"openbox ended with status {self._process.returncode} before it managed "
                                    f"the screen")
            if time.monotonic() > deadline:
                raise self._failure(f"openbox (process {self._process.pid}) ran for {scaled(START_SECONDS)} s "
                                    f"and never named itself on the root window (_NET_SUPPORTING_WM_CHECK)")
            time.sleep(0.05)
        return self

    def _failure(self, what):
        self.stop(keep_log=True)
        self._log.seek(0)
        printed = self._log.read().decode(errors="replace").strip()
        self._log.close()
        self._log = None
        return WindowManagerError(f"{what}; it printed: {printed}" if printed else f"{what}; it printed nothing")

    def stop(self, keep_log=False):
        if self._process is not None and self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(timeout=scaled(10))
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        if self._log is not None and not keep_log:
            self._log.close()  # removes it
            self._log = None
