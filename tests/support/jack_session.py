"""A private JACK server and the TORVEL standalone program running on it, for
tests that need real audio through the program on a machine without a sound card.

    sys.path.insert(0, "<source>/tests/support")
    from jack_session import StandaloneOnJack

    with StandaloneOnJack(program, settings_tool, parameters={"adda": 1}) as session:
        ...  # session.server: the JACK server's name (for jack_lsp -s, jack_connect -s,
             # or JACK_DEFAULT_SERVER); session.client: the program's JACK client, "TORVEL";
             # session.program_pid: the program's process id

On entering, in this order:
- writes, with the settings tool (torvel_standalone_settings), the settings file
  of a temporary home folder: the JACK device "system" at that rate and period,
  the input unmuted, the given parameters saved in the plug-in state;
- then, holding the machine's JACK client lock (below), starts `jackd` with its
  dummy driver (two capture and two playback ports named "system") at the given
  rate and period, under a server name of its own, and waits until it answers;
  starts the program with that home folder, JACK_DEFAULT_SERVER naming the server
  and `environment` added, and waits until its client has the ports in_1, in_2,
  out_1 and out_2 (the program connects them to the system ports itself).
On leaving, whatever happened: stops the program (SIGINT, then SIGKILL after 30 s:
a loaded machine may take long to save its state and end the helper) and then the
server (SIGTERM, then SIGKILL after 10 s), each by its process id,
and removes the home folder. Should the process that started them die first,
both get SIGKILL from the system.

The program needs a display: run the caller under tests/support/under_xvfb.sh.

A server alone, for tests of JACK itself: `with JackServer() as server:` starts one
the same way (server.name is its name; server.ports() lists its ports).

The machine's JACK client lock. Servers with names of their own are not enough to
keep sessions apart: JACK gives each client a socket in one folder that every
server on the machine shares (/dev/shm/jack_<client name>_<user id>_0), named
after the client and the user alone. A client binds it while it opens, its
server connects to it, and the client removes it again. Two clients of one name
opening at the same time on two servers (two sessions' "TORVEL", JUCE's
"JuceJackDummy" that lists the devices, jack_lsp's "lsp") take each other's
socket: one server then talks to the other's client, and a start fails ("Cannot
connect to client name = ..." in the server's log). So every open of a client
whose name is not the session's own happens while holding an exclusive flock on
CLIENT_LOCK_FILE, which every run of the suite, the benchmark and the sanitizer
runs share, whatever tree they run from:
- a session holds it from starting its server until the program's ports are
  there: the server's start, the program's device scan and its client all
  happen under it; once started, sessions run side by side;
- a server stops under it too: an ending server removes the metadata database
  that every server and client of the user shares (/dev/shm/jack_db-<user id>);
- jack_wait opens a client named after the session's server, and the probe
  (torvel_jack_probe) names its clients after its process id: those need no lock;
- a test that runs another JACK tool during a session (jack_lsp, jack_connect:
  clients of fixed names), or opens the program's audio settings window (which
  lists the devices again as "JuceJackDummy"), does so inside
  `with jack_client_lock():`.
A process holds the lock through a file descriptor its children do not inherit,
so the lock ends with the `with` block or with the process, never later. Whoever
takes it writes "process <id>, starting <what>" into the file; a wait that ends
without the lock fails (SessionError) naming that holder. A wait ends after
LOCK_WAIT_SECONDS (stretched by the time scale), and in a test with a time limit
of its own (time_scale.test_time_left) once a quarter of that limit is left, so the
test still fails with its own message, and cleans up, before its runner stops it.
TORVEL_JACK_CLIENT_LOCK names another lock file (a test of the lock itself uses
one of its own, keeping every other session on the machine from waiting on it).

As a command, for shell scripts:
    jack_session.py --program APP --settings-tool TOOL [--set id=value]...
                    [--rate 48000] [--period 128] -- COMMAND [ARGS...]
runs COMMAND, with JACK_DEFAULT_SERVER naming the session's server, while the
program runs, and exits with COMMAND's status. COMMAND finds the lock file in
TORVEL_JACK_CLIENT_LOCK, for `flock "$TORVEL_JACK_CLIENT_LOCK" jack_lsp ...`.
"""
import argparse
import contextlib
import ctypes
import fcntl
import os
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from time_scale import scaled, test_time_left, test_time_limit

CLIENT = "TORVEL"
PORTS = [f"{CLIENT}:in_1", f"{CLIENT}:in_2", f"{CLIENT}:out_1", f"{CLIENT}:out_2"]
# JACK's client sockets are per user, so is the lock; a fixed folder, not $TMPDIR, so
# that every run on the machine finds the same file.
CLIENT_LOCK_FILE = os.environ.get("TORVEL_JACK_CLIENT_LOCK") or f"/tmp/torvel-jack-clients-{os.getuid()}.lock"
# How long a start waits for the lock: several sessions starting at once on a loaded
# machine each hold it for a server's and a program's start.
LOCK_WAIT_SECONDS = 300.0
# The share of a test's own time limit kept for failing with its own message and
# cleaning up (a program and a server may take 40 s to stop) when the lock never came.
LIMIT_SHARE_KEPT = 0.25

_held = threading.local()


@contextlib.contextmanager
def jack_client_lock(what="a JACK session"):
    """Holds the machine's JACK client lock (see above) for the block; nested use in one
    thread holds it once. `what` is written into the lock file for whoever waits on it."""
    if getattr(_held, "depth", 0) > 0:
        _held.depth += 1
        try:
            yield
        finally:
            _held.depth -= 1
        return
    descriptor = os.open(CLIENT_LOCK_FILE, os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o600)
    try:
        wait_seconds, bound = _lock_wait()
        began = time.monotonic()
        while True:
            try:
                fcntl.flock(descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if time.monotonic() - began >= wait_seconds:
                    raise SessionError(f"the JACK client lock {CLIENT_LOCK_FILE} is held by {_lock_holder()}: "
                                       f"waited {time.monotonic() - began:.1f} s for it{bound}") from None
                time.sleep(0.02)
        os.ftruncate(descriptor, 0)
        os.pwrite(descriptor, f"process {os.getpid()}, starting {what}\n".encode(), 0)
        _held.depth = 1
        try:
            yield
        finally:
            _held.depth = 0
    finally:
        os.close(descriptor)  # closing the descriptor ends the flock


def _lock_wait():
    """How long a wait for the lock may last, and what bounded it, for the failure."""
    wait_seconds, bound = scaled(LOCK_WAIT_SECONDS), ""
    left, limit = test_time_left(), test_time_limit()
    if left is not None and left - limit * LIMIT_SHARE_KEPT < wait_seconds:
        wait_seconds = max(0.0, left - limit * LIMIT_SHARE_KEPT)
        bound = f" (a wait ends {limit * LIMIT_SHARE_KEPT:g} s before this test's limit of {limit:g} s)"
    return wait_seconds, bound


def _lock_holder():
    """The lock's holder as the lock file records it ("process <id>, starting <what>"),
    and whether that process still runs: one that keeps no record (a shell's flock)
    leaves the last one's in place."""
    try:
        with open(CLIENT_LOCK_FILE, errors="replace") as record:
            holder = record.read().strip()
    except OSError as error:
        return f"a process the lock file does not name ({error.strerror})"
    if not holder:
        return "a process the lock file does not name"
    recorded = holder.split(",")[0].split()
    if len(recorded) == 2 and recorded[1].isdigit() and not os.path.exists(f"/proc/{recorded[1]}"):
        return f"{holder} (as the lock file records it; that process has ended since, so the holder keeps no record)"
    return f"{holder} (as the lock file records it)"


def _die_with_parent():
    # PR_SET_PDEATHSIG: the child gets SIGKILL when the process that started it ends.
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)


def _stop(process, first_signal, grace_seconds=10.0):
    """Ends a process by its id: first_signal, then SIGKILL. Returns its exit status."""
    if process is None:
        return None
    if process.poll() is None:
        process.send_signal(first_signal)
        try:
            process.wait(timeout=scaled(grace_seconds))
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    return process.returncode


def _spawn(command, log_path, environment=None):
    """Starts a process that dies with ours, its output in log_path."""
    with open(log_path, "wb") as log:
        try:
            return subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        except FileNotFoundError:
            raise SessionError(f"{command[0]} is not installed (./scripts/setup installs it)") from None


class SessionError(Exception):
    pass


def print_log_tails(folder, lines=20):
    """Prints the last lines of the program's and the server's logs kept in folder."""
    for log in ("program.log", "jackd.log"):
        path = os.path.join(folder, log)
        if os.path.exists(path):
            with open(path, errors="replace") as text:
                print(f"--- last lines of {log}:\n" + "".join(text.readlines()[-lines:]))


class JackServer:
    """A private JACK server with its dummy driver (two capture and two playback ports
    named "system"), under a name of its own (`name`), started under the machine's JACK
    client lock; stopped on leaving (SIGTERM, then SIGKILL after 10 s). Its log is
    jackd.log in log_folder (a temporary folder, removed on leaving, when none is given)."""

    def __init__(self, rate=48000, period=128, log_folder=None):
        self.rate = rate
        self.period = period
        # Always 23 characters: jack_lsp (1.9.21) overruns its copy of a server name
        # of 24, 40 or 56 characters and dies.
        self.name = f"torvel-{os.getpid():07d}-{secrets.token_hex(4)}"
        self.log_folder = log_folder
        self._own_folder = None
        self._jackd = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    @property
    def log(self):
        return os.path.join(self.log_folder or self._own_folder, "jackd.log")

    def start(self):
        if self.log_folder is None:
            self._own_folder = tempfile.mkdtemp(prefix="torvel-jackd-")
        with jack_client_lock(f"the JACK server {self.name}"):
            self._jackd = _spawn(["jackd", "-n", self.name, "-d", "dummy", "-r", str(self.rate),
                                  "-p", str(self.period), "-C", "2", "-P", "2"], self.log)
            self._wait_until_answering(scaled(20))

    def _wait_until_answering(self, timeout_seconds):
        # jack_wait's own waiting tries once a second; asked to check once, it answers at
        # once, so the server is asked every 50 ms. Its client is named after the server.
        deadline = time.monotonic() + timeout_seconds
        while True:
            checked = subprocess.run(["jack_wait", "-s", self.name, "-n", f"wait-{self.name}", "-c"],
                                     capture_output=True, text=True)
            if checked.returncode == 0 and checked.stdout.strip() == "running":
                return
            if self._jackd.poll() is not None or time.monotonic() > deadline:
                ended = (f"ended with status {self._jackd.returncode}" if self._jackd.poll() is not None
                         else f"did not answer within {timeout_seconds:g} s")
                raise SessionError(f"the JACK server {self.name} did not start: it {ended}; "
                                   f"jack_wait: {checked.stdout}{checked.stderr}".strip())
            time.sleep(0.05)

    def ports(self):
        """The names of the server's ports (jack_lsp, under the lock: its client is "lsp")."""
        with jack_client_lock(f"jack_lsp on {self.name}"):
            listed = subprocess.run(["jack_lsp", "-s", self.name], capture_output=True, text=True,
                                    timeout=scaled(20))
        return listed.stdout.split()

    def stop(self):
        # A server that ends removes the metadata database every server and client of the
        # user shares (/dev/shm/jack_db-<user id>): not while another session starts.
        if self._jackd is not None and self._jackd.poll() is None:
            try:
                with jack_client_lock(f"stopping the JACK server {self.name}"):
                    _stop(self._jackd, signal.SIGTERM)
            except SessionError:
                _stop(self._jackd, signal.SIGTERM)  # never left running for want of the lock
        self._jackd = None
        if self._own_folder is not None:
            shutil.rmtree(self._own_folder, ignore_errors=True)
            self._own_folder = None


class StandaloneOnJack:
    def __init__(self, program, settings_tool, parameters=None, rate=48000, period=128,
                 environment=None, log_folder=None):
        self.program = program
        self.settings_tool = settings_tool
        self.parameters = dict(parameters or {})
        self.rate = rate
        self.period = period
        self.environment = dict(environment or {})
        self.log_folder = log_folder
        self._jack = JackServer(rate, period)
        self.server = self._jack.name
        self.client = CLIENT
        self.expected_latency = None
        self.program_status = None
        self._folder = None
        self._app = None

    # -- entering and leaving ------------------------------------------------

    def __enter__(self):
        previous = signal.getsignal(signal.SIGTERM)
        if previous in (signal.SIG_DFL, None):
            # A test runner's SIGTERM must still run the clean-up below.
            signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
        try:
            self._start()
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def __exit__(self, *exc):
        self.program_status = _stop(self._app, signal.SIGINT, grace_seconds=30.0)
        self._app = None
        self._jack.stop()
        if self._folder is not None:
            shutil.rmtree(self._folder, ignore_errors=True)
            self._folder = None
        return False

    @property
    def program_pid(self):
        return self._app.pid if self._app is not None else None

    # -- the steps -----------------------------------------------------------

    def _start(self):
        self._folder = tempfile.mkdtemp(prefix="torvel-jack-")
        self._jack.log_folder = self.log_folder or self._folder
        home = os.path.join(self._folder, "home")
        os.mkdir(home)

        settings = [self.settings_tool, "--type", "JACK", "--input", "system", "--output", "system",
                    "--rate", str(self.rate), "--buffer", str(self.period)]
        for key, value in self.parameters.items():
            settings += ["--set", f"{key}={value}"]
        # The tool needs no display, and must not open another test's.
        written = subprocess.run(settings, env=dict(os.environ, HOME=home, DISPLAY=":none"),
                                 capture_output=True, text=True)
        if written.returncode != 0:
            raise SessionError(f"the settings were not written: {written.stderr.strip()}")
        for line in written.stdout.splitlines():
            if line.startswith("latency "):
                self.expected_latency = int(line.split()[1])

        # The program opens JACK clients of fixed names ("JuceJackDummy" to list the
        # devices, then "TORVEL"): its start holds the lock until its ports are there.
        with jack_client_lock(f"a TORVEL session on {self.server}"):
            self._jack.start()
            environment = dict(os.environ, HOME=home, JACK_DEFAULT_SERVER=self.server, **self.environment)
            self._app = _spawn([self.program], os.path.join(self._jack.log_folder, "program.log"), environment)
            self._wait_for_ports(timeout_seconds=scaled(60))

    def _wait_for_ports(self, timeout_seconds):
        deadline = time.monotonic() + timeout_seconds
        while time.monotonic() < deadline:
            if self._app.poll() is not None:
                raise SessionError(f"the program ended (status {self._app.returncode}) before its JACK ports appeared")
            try:
                listed = self._jack.ports()
            except subprocess.TimeoutExpired:
                continue  # a server too busy to answer is asked again, within the limit
            if all(port in listed for port in PORTS):
                return
            time.sleep(0.2)
        raise SessionError(f"the program's JACK ports did not appear within {timeout_seconds:g} s")


def main():
    parser = argparse.ArgumentParser(description="Runs a command while the program runs on a private JACK server.")
    parser.add_argument("--program", required=True)
    parser.add_argument("--settings-tool", required=True)
    parser.add_argument("--set", action="append", default=[], metavar="ID=VALUE")
    parser.add_argument("--rate", type=int, default=48000)
    parser.add_argument("--period", type=int, default=128)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    if not command:
        parser.error("no command given")
    parameters = dict(item.split("=", 1) for item in options.set)
    with StandaloneOnJack(options.program, options.settings_tool, parameters, options.rate, options.period) as session:
        status = subprocess.run(command, env=dict(os.environ, JACK_DEFAULT_SERVER=session.server,
                                                  TORVEL_JACK_CLIENT_LOCK=CLIENT_LOCK_FILE),
                                preexec_fn=_die_with_parent).returncode
    sys.exit(status)


if __name__ == "__main__":
    main()
