"""Window mode: the installer opens one 980 x 600 window titled after the
product (or "Quillon Installer" without one) and quits cleanly when asked.
Runs itself under a virtual display. Usage: test_window.py <installer executable>"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True

from zip_fixtures import good_bundles, product_entries, zip_bytes


SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")
sys.path.insert(0, SUPPORT)

from time_scale import first_found, scaled  # noqa: E402
from x11_windows import Windows  # noqa: E402


def window_of(title):
    # Up to 60 s (scaled): a loaded machine starts programs slowly. The lookup holds while
    # other windows come and go (x11_windows).
    with Windows() as windows:
        found = first_found(lambda: windows.find(name=f"^{re.escape(title)}$"), 60, interval=0.2)
    return str(found[0].id) if found else None


def size_of(window):
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    fields = dict(line.strip().split(": ", 1) for line in info.splitlines() if line.strip().startswith(("Width", "Height")))
    return int(fields["Width"]), int(fields["Height"])


def size_reached(window, expected):
    """The window's size once it is `expected`, or the last size seen within a
    few seconds: the window can be found before the framework's last resize has
    reached the server."""
    deadline = time.monotonic() + scaled(5)
    while (size := size_of(window)) != expected and time.monotonic() < deadline:
        time.sleep(0.1)
    return size


def check(installer, args, title, home):
    program = subprocess.Popen([installer, *args], env=dict(os.environ, HOME=home))
    try:
        window = window_of(title)
        assert window is not None, f"no window titled {title!r}"
        size = size_reached(window, (980, 600))
        assert size == (980, 600), size
        program.send_signal(signal.SIGINT)
        assert program.wait(timeout=scaled(30)) == 0
    finally:
        if program.poll() is None:
            program.kill()
    print(f"ok: {title!r} {args}")


def main():
    if sys.argv[1] != "--on-display":
        runner = os.path.join(SUPPORT, "under_xvfb.sh")
        os.execv(runner, [runner, "--screen", "1600x1000x24",
                          sys.executable, os.path.abspath(__file__), "--on-display", sys.argv[1]])
    installer = sys.argv[2]
    folder = tempfile.mkdtemp(prefix="quillon-window-")
    try:
        payload = os.path.join(folder, "payload.zip")
        with open(payload, "wb") as f:
            f.write(zip_bytes(product_entries() + good_bundles()))
        check(installer, [], "Quillon Installer", folder)
        check(installer, ["--payload-file", payload, "--prefix", folder], "Torvel Installer", folder)
        assert "Library" not in os.listdir(folder), "--prefix without --install installed something"
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
