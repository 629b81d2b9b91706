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
import argparse
import multiprocessing
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

SKIPPED = 77
HOLDER = "a stand-in holder that keeps the lock"


def hold(lock_taken, release):
    from jack_session import jack_client_lock
    with jack_client_lock(HOLDER):
        lock_taken.set()
        release.wait()


def run_within(command, environment, limit):
    """Runs command (in a process group of its own) for at most limit seconds: its
    status (None when it was still running and was stopped), output and seconds taken."""
    began = time.monotonic()
    test = subprocess.Popen(command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL, text=True, errors="replace", start_new_session=True)
    try:
        output, _ = test.communicate(timeout=limit)
        return test.returncode, output, time.monotonic() - began
    except subprocess.TimeoutExpired:
        os.killpg(test.pid, signal.SIGKILL)
        output, _ = test.communicate()
        return None, output, time.monotonic() - began


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--limit", type=float, default=30.0, help="the command's time limit, in seconds")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    if not command:
        parser.error("no command given")

    with tempfile.TemporaryDirectory(prefix="torvel-lock-held-") as folder:
        lock_file = os.path.join(folder, "jack-clients.lock")
        os.environ["TORVEL_JACK_CLIENT_LOCK"] = lock_file
        from time_scale import scaled
        limit = scaled(options.limit)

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

    print(f"--- the test's output:\n{output.rstrip()}\n---")
    record = f"process {holder.pid}, starting {HOLDER}"
    faults = []
    if status is None:
        faults.append(f"it was still running at its limit of {limit:g} s")
    elif status in (0, SKIPPED):
        faults.append(f"it ended with status {status}, not failing, while it could not have the lock")
    if record not in output:
        faults.append(f"its output does not name the holder ({record!r})")
    if faults:
        print("FAILED: with the JACK client lock held by another process, " + "; ".join(faults))
        return 1
    print(f"with the JACK client lock held by another process the test failed after {seconds:.1f} s "
          f"of its limit of {limit:g} s (status {status}), naming the holder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
