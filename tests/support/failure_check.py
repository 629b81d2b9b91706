"""For tests of how another test fails: runs the test's command as CTest would, within
a time limit of its own, and checks that it failed saying what it should.

    sys.path.insert(0, "<source>/tests/support")
    from failure_check import command_and_limit, run_within, judge
    limit, command = command_and_limit(default_limit=30)   # [--limit N] -- COMMAND [ARGS...]
    status, output, seconds = run_within(command, environment, limit)
    sys.exit(judge("with ...", status, output, seconds, limit, {"the holder": record}))

The command runs in a process group of its own, its output (standard output and error
together) gathered; past the limit the whole group gets SIGKILL. The limit is
stretched by the time scale.
"""
import argparse
import os
import signal
import subprocess
import time

from time_scale import scaled

SKIPPED = 77


def command_and_limit(default_limit):
    """(limit in seconds, stretched; the command) from this script's arguments."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--limit", type=float, default=default_limit, help="the command's time limit, in seconds")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    if not command:
        parser.error("no command given")
    return scaled(options.limit), command


def run_within(command, environment, limit):
    """(status or None when stopped at the limit, output, seconds taken)."""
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


def judge(situation, status, output, seconds, limit, wanted):
    """Prints the command's output and whether, in `situation`, it failed (not passing,
    not skipped) within its limit with each text of `wanted` ({what: text}) in its
    output; returns this check's exit status."""
    print(f"--- the test's output:\n{output.rstrip()}\n---")
    faults = []
    if status is None:
        faults.append(f"it was still running at its limit of {limit:g} s")
    elif status in (0, SKIPPED):
        faults.append(f"it ended with status {status}, not failing")
    faults += [f"its output does not give {what} ({text!r})" for what, text in wanted.items() if text not in output]
    if faults:
        print(f"FAILED: {situation}, " + "; ".join(faults))
        return 1
    print(f"{situation}, the test failed after {seconds:.1f} s of its limit of {limit:g} s (status {status}), "
          f"giving {', '.join(wanted)}")
    return 0
