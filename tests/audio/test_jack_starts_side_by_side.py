"""JACK sessions that start at the same moment all start, round after round.

Each round, four processes start a private JACK server each through the test support
(tests/support/jack_session.py) at once, then each lists its server's ports with
jack_lsp, whose client has a fixed name ("lsp") as the program's has ("TORVEL"):
every server answers and lists its own "system" ports. JACK names a client's socket
after the client and the user alone, in a folder every server shares; without the
support's machine-wide lock, opens of one name on two servers at once take each
other's socket, and starts fail ("Cannot connect to client name = wait").

Usage: test_jack_starts_side_by_side.py [--rounds 50] [--sessions 4]
"""
import argparse
import multiprocessing
import os
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from jack_session import JackServer  # noqa: E402

SYSTEM_PORTS = ["system:capture_1", "system:capture_2", "system:playback_1", "system:playback_2"]


def start_one(start_together, results):
    """Starts a server when all are ready to, lists its ports; puts (None or a fault, seconds)."""
    with tempfile.TemporaryDirectory(prefix="torvel-jack-start-") as folder:
        start_together.wait()
        began = time.monotonic()
        try:
            with JackServer(log_folder=folder) as server:
                listed = server.ports()
                missing = [port for port in SYSTEM_PORTS if port not in listed]
                fault = f"{server.name} listed {listed}, without {missing}" if missing else None
        except Exception as error:  # any fault of a start is this test's finding
            fault = f"{type(error).__name__}: {error}"
        log_path = os.path.join(folder, "jackd.log")
        if fault is not None and os.path.exists(log_path):  # none when the server never started
            with open(log_path, errors="replace") as log:
                fault += "\n    " + "    ".join(log.readlines()[-8:])
        results.put((fault, time.monotonic() - began))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=50)
    parser.add_argument("--sessions", type=int, default=4)
    options = parser.parse_args()

    failures, longest = [], 0.0
    began = time.monotonic()
    for round_number in range(1, options.rounds + 1):
        start_together = multiprocessing.Barrier(options.sessions)
        results = multiprocessing.Queue()
        workers = [multiprocessing.Process(target=start_one, args=(start_together, results))
                   for _ in range(options.sessions)]
        for worker in workers:
            worker.start()
        outcomes = [results.get() for _ in workers]
        for worker in workers:
            worker.join()
        for fault, seconds in outcomes:
            longest = max(longest, seconds)
            if fault is not None:
                failures.append(f"round {round_number}: {fault}")
                print(f"FAILED in {failures[-1]}", flush=True)

    starts = options.rounds * options.sessions
    print(f"{starts - len(failures)} of {starts} starts in {options.rounds} rounds of {options.sessions} at once "
          f"succeeded, in {time.monotonic() - began:.0f} s; the longest start took {longest:.1f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
