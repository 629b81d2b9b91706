"""How long a test may wait for something. Sanitizer builds run every program
several times slower; their build trees set TORVEL_TIME_SCALE, a whole number
(see scripts/sanitize), and each wait for the program stretches by that factor. A wait
that paces the test itself (a settle time, a recording length) stays as it is.

    sys.path.insert(0, "<source>/tests/support")
    from time_scale import scaled
    program.wait(timeout=scaled(10))
    window = first_found(find_window, 30)   # None when it never came
"""
import os
import time


def time_scale():
    """The factor from TORVEL_TIME_SCALE: 1 when unset; at least 1."""
    try:
        return max(1, int(os.environ.get("TORVEL_TIME_SCALE", "1")))
    except ValueError:
        raise SystemExit(f"TORVEL_TIME_SCALE is not a whole number: {os.environ['TORVEL_TIME_SCALE']!r}")


def scaled(seconds):
    return seconds * time_scale()


def first_found(find, seconds, interval=0.05):
    """Asks find() every interval seconds until it gives a true value, which is returned;
    None once scaled(seconds) have passed. Each caller says in its own terms what failed."""
    deadline = time.monotonic() + scaled(seconds)
    while True:
        found = find()
        if found or time.monotonic() > deadline:
            return found or None
        time.sleep(interval)
