"""A private JACK server and the TORVEL standalone program running on it, for
tests that need real audio through the program on a machine without a sound card.

    sys.path.insert(0, "<source>/tests/support")
    from jack_session import StandaloneOnJack

    with StandaloneOnJack(program, settings_tool, parameters={"adda": 1}) as session:
        ...  # session.server: the JACK server's name (for jack_lsp -s, jack_connect -s,
             # or JACK_DEFAULT_SERVER); session.client: the program's JACK client, "TORVEL";
             # session.program_pid: the program's process id

On entering, in this order:
- starts `jackd` with its dummy driver (two capture and two playback ports named
  "system") at the given rate and period, under a server name of its own, so
  sessions running in parallel never meet;
- writes, with the settings tool (torvel_standalone_settings), the settings file
  of a temporary home folder: the JACK device "system" at that rate and period,
  the input unmuted, the given parameters saved in the plug-in state;
- starts the program with that home folder, JACK_DEFAULT_SERVER naming the server
  and `environment` added, and waits until its client has the ports in_1, in_2,
  out_1 and out_2 (the program connects them to the system ports itself).
On leaving, whatever happened: stops the program (SIGINT, then SIGKILL after 30 s:
a loaded machine may take long to save its state and end the helper) and then the
server (SIGTERM, then SIGKILL after 10 s), each by its process id,
and removes the home folder. Should the process that started them die first,
both get SIGKILL from the system.

The program needs a display: run the caller under tests/support/under_xvfb.sh.

As a command, for shell scripts:
    jack_session.py --program APP --settings-tool TOOL [--set id=value]...
                    [--rate 48000] [--period 128] -- COMMAND [ARGS...]
runs COMMAND, with JACK_DEFAULT_SERVER naming the session's server, while the
program runs, and exits with COMMAND's status.
"""
import argparse
import ctypes
import os
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from time_scale import scaled

CLIENT = "TORVEL"
PORTS = [f"{CLIENT}:in_1", f"{CLIENT}:in_2", f"{CLIENT}:out_1", f"{CLIENT}:out_2"]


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


class SessionError(Exception):
    pass


def print_log_tails(folder, lines=20):
    """Prints the last lines of the program's and the server's logs kept in folder."""
    for log in ("program.log", "jackd.log"):
        path = os.path.join(folder, log)
        if os.path.exists(path):
            with open(path, errors="replace") as text:
                print(f"--- last lines of {log}:\n" + "".join(text.readlines()[-lines:]))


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
        self.server = f"torvel-{os.getpid()}-{secrets.token_hex(4)}"
        self.client = CLIENT
        self.expected_latency = None
        self.program_status = None
        self._folder = None
        self._jackd = None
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
        _stop(self._jackd, signal.SIGTERM)
        self._jackd = None
        if self._folder is not None:
            shutil.rmtree(self._folder, ignore_errors=True)
            self._folder = None
        return False

    @property
    def program_pid(self):
        return self._app.pid if self._app is not None else None

    # -- the steps -----------------------------------------------------------

    def _spawn(self, command, log_name, environment=None):
        with open(os.path.join(self.log_folder or self._folder, log_name), "wb") as log:
            try:
                return subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL, stdout=log,
                                        stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
            except FileNotFoundError:
                raise SessionError(f"{command[0]} is not installed (./scripts/setup installs it)") from None

    def _start(self):
        self._folder = tempfile.mkdtemp(prefix="torvel-jack-")
        home = os.path.join(self._folder, "home")
        os.mkdir(home)

        self._jackd = self._spawn(["jackd", "-n", self.server, "-d", "dummy", "-r", str(self.rate),
                                   "-p", str(self.period), "-C", "2", "-P", "2"], "jackd.log")
        waited = subprocess.run(["jack_wait", "-s", self.server, "-w", "-t", "20"],
                                capture_output=True, text=True)
        if waited.returncode != 0 or self._jackd.poll() is not None:
            raise SessionError(f"the JACK server {self.server} did not start: {waited.stdout}{waited.stderr}")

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

        environment = dict(os.environ, HOME=home, JACK_DEFAULT_SERVER=self.server, **self.environment)
        self._app = self._spawn([self.program], "program.log", environment)
        self._wait_for_ports(timeout_seconds=scaled(60))

    def _wait_for_ports(self, timeout_seconds):
        deadline = time.monotonic() + timeout_seconds
        while time.monotonic() < deadline:
            if self._app.poll() is not None:
                raise SessionError(f"the program ended (status {self._app.returncode}) before its JACK ports appeared")
            try:
                listed = subprocess.run(["jack_lsp", "-s", self.server], capture_output=True, text=True,
                                        timeout=20).stdout.split()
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
        status = subprocess.run(command, env=dict(os.environ, JACK_DEFAULT_SERVER=session.server),
                                preexec_fn=_die_with_parent).returncode
    sys.exit(status)


if __name__ == "__main__":
    main()
