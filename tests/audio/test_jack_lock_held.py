"""A JACK test that finds the JACK client lock held by another process fails inside its
own time limit, and its output names the holder as the lock file records it.

A second process takes the lock through the test support (which records it as
"process <id>, starting <what>") and keeps it. The given test command then runs with
a short limit of its own, handed to it as CTest hands a test its limit
(TORVEL_TEST_TIME_LIMIT), and must end within that limit, failing (not passing, not
skipped), with the holder's record in its output. The lock is a file of this test's
own (TORVEL_JACK_CLIENT_LOCK), so no other JACK session on the machine waits for it.

Usage: test_jack_lock_held.py [--limit 30] -- COMMAND [ARGS...]
"""
import multiprocessing
import os
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from failure_check import command_and_limit, judge, run_within  # noqa: E402
from time_scale import scaled  # noqa: E402

HOLDER = "a stand-in holder that keeps the lock"


def hold(lock_taken, release):
    from jack_session import jack_client_lock  # here: it reads TORVEL_JACK_CLIENT_LOCK as it loads
    with jack_client_lock(HOLDER):
        lock_taken.set()
        release.wait()


def main():
    with tempfile.TemporaryDirectory(prefix="torvel-lock-held-") as folder:
        lock_file = os.path.join(folder, "jack-clients.lock")
        os.environ["TORVEL_JACK_CLIENT_LOCK"] = lock_file
        limit, command = command_and_limit(default_limit=30)

        lock_taken, release = multiprocessing.Event(), multiprocessing.Event()
        holder = multiprocessing.Process(target=hold, args=(lock_taken, release))
        holder.start()
        try:
            if not lock_taken.wait(timeout=scaled(20)):
                print(f"FAILED: the stand-in holder never took the lock {lock_file}")
                return 1
            environment = dict(os.environ, TORVEL_TEST_TIME_LIMIT=f"{limit:g}")
            environment.pop("TORVEL_TEST_BEGAN", None)  # the command is a test of its own
            status, output, seconds = run_within(command, environment, limit)
        finally:
            release.set()
            holder.join()
    return judge("with the JACK client lock held by another process", status, output, seconds, limit,
                 {"the holder": f"process {holder.pid}, starting {HOLDER}"})


if __name__ == "__main__":
    sys.exit(main())
