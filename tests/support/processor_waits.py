"""How long processes' threads were ready to run but waited for a processor: the
kernel's run_delay, the second figure of /proc/PID/task/TID/schedstat (nanoseconds).
On a machine busy with other work every thread waits its turn; what a test times
across its own processes, less what their threads waited, is what the processes
themselves took, working or waiting on something, whatever else the machine did.

    sys.path.insert(0, "<source>/tests/support")
    from processor_waits import waits_of, seconds_waited, family
    pids = family(program_pid) + [os.getpid()] + display_server()
    before = waits_of(pids)
    ...
    waited = seconds_waited(before, waits_of(pids))   # {pid: seconds, summed over its threads}

    with WaitRecorder(pids) as recorder:              # reads them every 10 ms meanwhile
        ...
    recorder.between(start, end)                       # seconds waited within that span, at most

Threads that started meanwhile count from their start; those that ended are left out.
Summed over a process's threads, and over the processes, the waits may overlap in
time: the sum is at least what any one chain of work through them waited, never less.
A recorder's span runs from its last reading at or before the start to its first at
or after the end, so it may take in a little more than the span, never less.
"""
import bisect
import os
import threading
import time

from webview_processes import children


def waits_of(pids):
    """{(pid, tid): seconds waited so far} of every thread of the processes still there."""
    waits = {}
    for pid in pids:
        try:
            threads = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in threads:
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as schedstat:
                    waits[(pid, int(tid))] = int(schedstat.read().split()[1]) * 1e-9
            except (OSError, IndexError, ValueError):
                pass
    return waits


def seconds_waited(before, after):
    """{pid: seconds its threads waited between the two readings, summed}."""
    waited = {}
    for (pid, tid), seconds in after.items():
        waited[pid] = waited.get(pid, 0.0) + seconds - before.get((pid, tid), 0.0)
    return waited


def family(pid):
    """The process and every process under it."""
    found, unseen = [], [pid]
    while unseen:
        parent = unseen.pop()
        found.append(parent)
        unseen += list(children(parent))
    return found


def display_server():
    """The virtual display's server, as tests/support/under_xvfb.sh names it ([] when the
    test runs on another display)."""
    pid = os.environ.get("TORVEL_DISPLAY_SERVER_PID", "")
    return [int(pid)] if pid.isdigit() and os.path.exists(f"/proc/{pid}") else []


class WaitRecorder:
    """Reads how long the processes' threads have waited in all, every interval seconds on a
    thread of its own, from entering until leaving."""

    def __init__(self, pids, interval=0.01):
        self._pids, self._interval = list(pids), interval
        self._times, self._totals = [], []
        self._done = threading.Event()
        self._thread = threading.Thread(target=self._record, daemon=True)

    def __enter__(self):
        self._read()
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._done.set()
        self._thread.join()
        self._read()
        return False

    def _read(self):
        self._totals.append(sum(waits_of(self._pids).values()))
        self._times.append(time.monotonic())

    def _record(self):
        while not self._done.wait(self._interval):
            self._read()

    def between(self, start, end):
        """Seconds waited from the last reading at or before start to the first at or after end
        (the readings nearest the span where it runs past them)."""
        if not self._pids:
            return 0.0
        first = max(0, bisect.bisect_right(self._times, start) - 1)
        last = min(len(self._times) - 1, bisect.bisect_left(self._times, end))
        return max(0.0, self._totals[last] - self._totals[first])
