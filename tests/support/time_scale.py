"""How long a test may wait for something. Sanitizer builds run every program
several times slower; their build trees set TORVEL_TIME_SCALE, a whole number
(see scripts/sanitize), and each wait for the program stretches by that factor. A wait
that paces the test itself (a settle time, a recording length) stays as it is.

    sys.path.insert(0, "<source>/tests/support")
    from time_scale import scaled
    program.wait(timeout=scaled(10))
    window = first_found(find_window, 30)   # None when it never came

A test's own time limit: CTest stops a test at its TIMEOUT, without a word from it. The
build tree hands each test that has one its limit, stretched as above, in
TORVEL_TEST_TIME_LIMIT (seconds; see tests/CMakeLists.txt), and a wait that another process
may hold up for long (the JACK client lock) ends early enough for the test to say why it
failed and clean up: test_time_left() is what is left of the limit, counted from when the
test began (TORVEL_TEST_BEGAN, on the machine's monotonic clock, recorded by the first of
the test's processes that loads this module and handed down to the processes it starts).
"""
import os
import time

if os.environ.get("TORVEL_TEST_TIME_LIMIT") and not os.environ.get("TORVEL_TEST_BEGAN"):
    os.environ["TORVEL_TEST_BEGAN"] = f"{time.monotonic():.3f}"


def time_scale():
    """The factor from TORVEL_TIME_SCALE: 1 when unset; at least 1."""
    try:
        return max(1, int(os.environ.get("TORVEL_TIME_SCALE", "1")))
    except ValueError:
        raise SystemExit(f"TORVEL_TIME_SCALE is not a whole number: {os.environ['TORVEL_TIME_SCALE']!r}")


def scaled(seconds):
    return seconds * time_scale()


def test_time_limit():
    """The test's own time limit in seconds (TORVEL_TEST_TIME_LIMIT), stretched already;
    None when it has none (run by hand, a benchmark)."""
    text = os.environ.get("TORVEL_TEST_TIME_LIMIT")
    if not text:
        return None
    try:
        limit = float(text)
    except ValueError:
        raise SystemExit(f"TORVEL_TEST_TIME_LIMIT is not a number of seconds: {text!r}")
    if limit <= 0:
        raise SystemExit(f"TORVEL_TEST_TIME_LIMIT is not a number of seconds above 0: {text!r}")
    return limit


def test_time_left():
    """Seconds left of the test's own time limit (at most the limit, at least 0); None when
    it has none."""
    limit = test_time_limit()
    if limit is None:
        return None
    try:
        began = float(os.environ["TORVEL_TEST_BEGAN"])
    except (KeyError, ValueError):
        began = time.monotonic()
    return min(limit, max(0.0, began + limit - time.monotonic()))


def first_found(find, seconds, interval=0.05):
    """Asks find() every interval seconds until it gives a true value, which is returned;
    None once scaled(seconds) have passed. Each caller says in its own terms what failed."""
    deadline = time.monotonic() + scaled(seconds)
    while True:
        found = find()
        if found or time.monotonic() > deadline:
            return found or None
        time.sleep(interval)
