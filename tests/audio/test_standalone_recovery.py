"""The standalone program's window keeps working whatever its web processes do.

A private JACK server with its dummy driver and the program on it
(tests/support/jack_session.py), under a virtual display; in two cases our
probe (torvel_jack_probe) plays its tone into the program. Cases:

  recovers  WebKit's web process, then the web view helper, is killed (kill -9):
            each time, within 5 s (beyond what the threads on the way waited
            for a processor meanwhile, as below) a drag on the INPUT knob
            reaches the processor and the tone through it moves the output LEDs
            (from a column the knob turned down before the crash to one it
            turns up after). The helper that died is reaped. Before the
            crashes and after each one, every WebKit process's descriptors are
            read (/proc/PID/fd): the web process holds exactly one socket
            connected to the program (a new event socket each time, and the
            program's events arrive on it), the network process none, and
            neither inherited any descriptor of the helper's (nor the helper any
            of the program's) beyond the three standard ones.
  stops     four crashes within a minute (web process, helper, web process,
            helper): the window shows the dark notice instead of the faceplate,
            no helper runs any more, and the program's message thread stays idle
            (its CPU with the page and with the notice are both reported).
  stalled   the web process is stopped (SIGSTOP) for 20 s while the tone starts:
            the message thread is never held up by more than 50 ms beyond
            what it and the display server (whose answers it may wait for)
            waited for a processor meanwhile (in a slowed build times its time
            scale: under ThreadSanitizer it runs up to a second late with no
            page stopped at all), as the program logs it on request
            (TORVEL_STALL_LOG: a message posted to it every 10 ms, when it ran
            and how long the thread waited for a processor in between) and as
            this test reads the server's waits meanwhile; at most one meter
            frame waits unread in the event socket, so the page has nothing
            stale to replay; after SIGCONT the LEDs show the tone within 0.5 s
            beyond what the threads on the way (the program's, its web
            processes', the display server's and this test's own) waited for
            a processor meanwhile. A machine busy with other work holds every
            thread up; only the time left after those waits is the program's.

Exit 77 (skipped) when the LEDs never moved while the JACK server reports that
the machine lost real time (xruns): then the machine kept the sound away.

Usage: test_standalone_recovery.py CASE --program APP --settings-tool TOOL --probe PROBE
"""
import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
SUPPORT = os.path.join(HERE, "..", "support")
sys.path.insert(0, SUPPORT)

from faceplate_leds import column_box, find_window, lit_from_bottom, output_leds, plate_to_screen  # noqa: E402
from jack_session import SessionError, StandaloneOnJack, print_log_tails  # noqa: E402
from on_display import rerun_on_display  # noqa: E402
from processor_waits import WaitRecorder, display_server, family, seconds_waited, waits_of  # noqa: E402
from time_scale import first_found, scaled  # noqa: E402
from webview_processes import (HELPER, NETWORK, WEB, child_named, children, inherited,  # noqa: E402
                               sockets_connected, unix_sockets, web_process)
from x11_capture import Screen  # noqa: E402

SKIPPED = 77
RECOVERY_SECONDS = 5.0
LONGEST_STALL_MS = 50.0
SHOWN_AGAIN_SECONDS = 0.5
STOPPED_SECONDS = 20.0
# A meter frame is some 400 bytes: more than this unread means frames piled up.
MOST_UNREAD_BYTES = 2048
# The INPUT knob's pivot on the plate, and a drag far past either end of its range.
INPUT_KNOB = (879 + 25, 68 + 24)
FULL_DRAG_PX = 240
# With the probe's tone the output column lights 10 LEDs at the knob's default (-2 dB), 4 or 5
# turned down to -24 dB, 14 at +12 dB and 17 at +24 dB.
LOW_MOST, HIGH_LEAST, TONE_LEAST = 6, 14, 7
# The heat knob's cap: many colours once the faceplate is drawn.
HEAT_CAP = (162, 536, 110, 110)
PAGE_GROUND = (16, 17, 18)
# What the figures call the processes killed.
CALLED = {HELPER: "helper", WEB: "web process"}


# The file ./scripts/test shows after the run: standalone_recovery_<case>.figures.txt.
FIGURES = None


class Failure(Exception):
    pass


class Skipped(Exception):
    pass


def report(line):
    """Prints a measured figure and keeps it where ./scripts/test shows it, passed or not."""
    print(line, flush=True)
    with open(FIGURES, "a", encoding="utf-8") as figures:
        figures.write(line + "\n")


def wait_for(description, find, seconds):
    found = first_found(find, seconds)
    if found is None:
        raise Failure(f"{description} within {scaled(seconds):g} s")
    return found


def check_descriptors(program):
    """The web process holds one socket to the program, the network process none, and nothing
    was handed down on the way. Returns the web process's socket's inode."""
    helper = wait_for("no web view helper ran", lambda: child_named(program, HELPER), 30)
    web = wait_for("no web process ran", lambda: child_named(helper, WEB), 30)
    network = wait_for("no network process ran", lambda: child_named(helper, NETWORK), 30)
    event_sockets = wait_for("the web process never held a socket to the program",
                             lambda: sockets_connected(web, program), 60)
    if len(event_sockets) != 1:
        raise Failure(f"the web process holds {len(event_sockets)} sockets connected to the program")
    if sockets_connected(network, program):
        raise Failure("the network process holds a socket connected to the program")
    for parent, child, names in [(program, helper, "the helper from the program"),
                                 (helper, web, "the web process from the helper"),
                                 (helper, network, "the network process from the helper")]:
        handed_down = inherited(parent, child)
        if handed_down:
            raise Failure(f"{names} inherited: {', '.join(handed_down)}")
    return event_sockets[0]


# -- the window ---------------------------------------------------------------------------------

def events_arrive_on(web, event_socket):
    """The program's events come to the web process on that socket: held still for a moment,
    the process finds one waiting there."""
    os.kill(web, signal.SIGSTOP)
    try:
        wait_for("no event came on the web process's event socket",
                 lambda: unix_sockets().get(event_socket, (0, 0))[1] > 0, 5)
    finally:
        os.kill(web, signal.SIGCONT)


def leds(screen, window):
    box = column_box(window)
    return output_leds(screen.capture(*box).at, window)


def faceplate_shown(screen, window):
    left, top = plate_to_screen(window, HEAT_CAP[0], HEAT_CAP[1])
    right, bottom = plate_to_screen(window, HEAT_CAP[0] + HEAT_CAP[2], HEAT_CAP[1] + HEAT_CAP[3])
    region = screen.capture(left, top, right - left, bottom - top)
    colours = {region.at(x, y) for y in range(top, bottom, 2) for x in range(left, right, 2)}
    return len(colours) >= 40


def drag_input(window, rise):
    """Drags the INPUT knob up by rise screen pixels (down when negative), paced like a hand,
    in one run of xdotool."""
    x, y = plate_to_screen(window, *INPUT_KNOB)
    steps = []
    for step in range(1, 7):
        steps += ["mousemove", x, y - rise * step // 6, "sleep", 0.02]
    subprocess.run(["xdotool", *map(str, ["mousemove", x, y, "mousedown", 1, *steps, "mouseup", 1,
                                          "mousemove", window[0] + 5, window[1] + window[3] - 5])], check=True)


def drag_until(screen, window, rise, done, seconds):
    """Drags the INPUT knob, again and again while the page is not there to take it, until the
    output LEDs satisfy done(lit from the bottom). Returns when they did (time.monotonic()), or
    None after seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        drag_input(window, rise)
        watch_until = min(deadline, time.monotonic() + 0.3)
        while time.monotonic() < watch_until:
            if done(lit_from_bottom(leds(screen, window))):
                return time.monotonic()
            time.sleep(0.02)
    return None


def xruns_happened(folder):
    with open(os.path.join(folder, "jackd.log"), errors="replace") as log:
        return "XRun" in log.read()


def play_tone(session, options, seconds):
    return subprocess.Popen([options.probe, "--server", session.server, "--client", session.client,
                             "--signal", "tone", "--settle", str(seconds), "--record", "0"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)


def stop_tone(probe):
    if probe.poll() is None:
        probe.terminate()
    probe.communicate(timeout=scaled(30))


def page_ready(screen, window, program):
    wait_for("the faceplate never appeared", lambda: faceplate_shown(screen, window), 150)
    check_descriptors(program)


def on_the_way(program):
    """Whose waits for a processor count against a time the program is given: every process a
    picture passes through on its way to this test's eyes (the program, the processes it started,
    the display server and this test itself)."""
    return family(program) + display_server() + [os.getpid()]


# -- the cases ----------------------------------------------------------------------------------

def recovers(session, options, folder, screen, window):
    program = session.program_pid
    page_ready(screen, window, program)
    probe = play_tone(session, options, 300)
    try:
        wait_for("the tone never lit the output LEDs", lambda: lit_from_bottom(leds(screen, window)) >= TONE_LEAST, 60)
        for victim in (WEB, HELPER):
            # Turned down while the page works: the column falls.
            if drag_until(screen, window, -FULL_DRAG_PX, lambda lit: lit <= LOW_MOST, scaled(30)) is None:
                raise Failure("turning the INPUT knob down never dimmed the output LEDs")
            before = check_descriptors(program)
            helper = child_named(program, HELPER)
            pid = helper if victim == HELPER else child_named(helper, WEB)

            waits_before = waits_of(on_the_way(program))
            os.kill(pid, signal.SIGKILL)
            crashed = time.monotonic()
            # Watched well past the limit, so that a slow recovery says how slow.
            recovered = drag_until(screen, window, FULL_DRAG_PX, lambda lit: lit >= HIGH_LEAST, scaled(30))
            if recovered is None:
                if xruns_happened(folder):
                    raise Skipped("the LEDs stayed down while the machine lost real time (xruns)")
                raise Failure(f"30 s after the {CALLED[victim]} was killed, a drag on the INPUT knob still had "
                              "not moved the output LEDs")
            waited = sum(seconds_waited(waits_before, waits_of(on_the_way(program))).values())
            report(f"{CALLED[victim]} killed: a knob drag moved the LEDs {recovered - crashed:.2f} s later, while "
                   f"the threads on the way waited {waited:.2f} s for a processor in all")
            if recovered - crashed - waited > scaled(RECOVERY_SECONDS):
                raise Failure(f"the page came back {recovered - crashed:.2f} s after the {CALLED[victim]} was "
                              f"killed, {recovered - crashed - waited:.2f} s beyond the {waited:.2f} s the threads "
                              f"on the way waited for a processor (at most {scaled(RECOVERY_SECONDS):g} s beyond)")

            if victim == HELPER and os.path.exists(f"/proc/{pid}"):
                raise Failure(f"the killed helper {pid} was not reaped")
            event_socket = check_descriptors(program)
            if event_socket == before:
                raise Failure("the new web process reads the old event socket")
            events_arrive_on(web_process(program), event_socket)
    finally:
        stop_tone(probe)


def cpu_use(program, seconds):
    """Over seconds, in % of a core: (the program's message thread, its main thread; the whole
    program, audio included; every process it started)."""
    ticks = os.sysconf("SC_CLK_TCK")

    def cpu_seconds(path):
        try:
            with open(path) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            return 0.0  # a process that ended meanwhile
        return (int(fields[11]) + int(fields[12])) / ticks

    def sample():
        started = list(children(program)) + [grand for pid in children(program) for grand in children(pid)]
        return {"message thread": cpu_seconds(f"/proc/{program}/task/{program}/stat"),
                "program": cpu_seconds(f"/proc/{program}/stat")}, {pid: cpu_seconds(f"/proc/{pid}/stat") for pid in started}

    begun, (first, first_started) = time.monotonic(), sample()
    time.sleep(seconds)
    last, last_started = sample()
    span = time.monotonic() - begun
    use = {name: 100 * (last[name] - first[name]) / span for name in first}
    use["started processes"] = 100 * sum(last_started[pid] - first_started.get(pid, 0.0) for pid in last_started) / span
    return use


def describe(use):
    return ", ".join(f"{name} {value:.2f} %" for name, value in use.items())


def stops(session, options, folder, screen, window):
    program = session.program_pid
    page_ready(screen, window, program)
    time.sleep(2)
    alive = cpu_use(program, 10)

    started = time.monotonic()
    for crash, victim in enumerate((WEB, HELPER, WEB, HELPER), start=1):
        # Each one kills a process started after the crash before.
        web = wait_for("no web process ran", lambda: web_process(program), 30)
        pid = child_named(program, HELPER) if victim == HELPER else web
        os.kill(pid, signal.SIGKILL)
        wait_for(f"the killed {victim} stayed", lambda: not os.path.exists(f"/proc/{pid}/fd/0"), 10)
        print(f"crash {crash}: {CALLED[victim]} killed at {time.monotonic() - started:.2f} s", flush=True)
    if time.monotonic() - started > 60:
        raise Failure("the four crashes took longer than a minute")

    # The notice: the page's dark ground, with its two lines of light text in the middle.
    def notice_shown():
        region = screen.capture(*window)
        pixels = [region.at(x, y) for y in range(window[1], window[1] + window[3], 4)
                  for x in range(window[0], window[0] + window[2], 4)]
        ground = sum(1 for p in pixels if p == PAGE_GROUND)
        light = sum(1 for p in pixels if min(p) > 150)
        return ground > 0.8 * len(pixels) and light > 20

    wait_for("no notice replaced the faceplate", notice_shown, 20)
    shown = time.monotonic()
    time.sleep(2)
    if children(program):
        raise Failure(f"processes still run after the notice: {children(program)}")

    # Nothing spins: no restart, no timer sending events into nothing.
    stopped = cpu_use(program, 10)
    report(f"notice shown {shown - started:.2f} s after the first of four crashes; in % of a core over 10 s, "
           f"with the page: {describe(alive)}; with the notice: {describe(stopped)}")
    if stopped["message thread"] > 2.0:
        raise Failure(f"the message thread spins behind the notice: {stopped['message thread']:.2f} % of a core")
    if not notice_shown():
        raise Failure("the notice went away")


def message_thread_stalls(path, since, until, display_waits):
    """The program's stall log (TORVEL_STALL_LOG): for the messages posted to its message thread
    that ran between since and until, the longest of {"lateness", "beyond waits", "reference"}
    in ms, where what lies beyond waits is the lateness less the time the message thread and
    the display server (which it may wait on for an answer) spent waiting for a processor
    meanwhile; and over how many seconds messages ran."""
    figures, seconds = [], set()
    with open(path) as log:
        for line in log:
            posted, ran, waited_ms, reference_ms = map(float, line.split())
            if since < ran <= until:
                lateness_ms = (ran - posted) * 1000
                figures.append((lateness_ms, lateness_ms - waited_ms - display_waits.between(posted, ran) * 1000,
                                reference_ms))
                seconds.add(int(ran))
    return ({name: max((row[column] for row in figures), default=float("nan"))
             for column, name in enumerate(("lateness", "beyond waits", "reference"))}, len(seconds))


def stalled(session, options, folder, screen, window):
    program = session.program_pid
    page_ready(screen, window, program)
    wait_for("the output LEDs never went dark", lambda: lit_from_bottom(leds(screen, window)) == 0, 60)
    time.sleep(2)
    helper = child_named(program, HELPER)
    web = child_named(helper, WEB)
    event_socket = sockets_connected(web, program)[0]
    watched = on_the_way(program)

    with WaitRecorder(display_server()) as display_waits:
        os.kill(web, signal.SIGSTOP)
        stopped = time.monotonic()
        probe = play_tone(session, options, STOPPED_SECONDS + 30)
        try:
            most_unread = 0
            while time.monotonic() < stopped + STOPPED_SECONDS:
                most_unread = max(most_unread, unix_sockets().get(event_socket, (0, 0))[1])
                time.sleep(0.5)
            waits_before = waits_of(watched)
            os.kill(web, signal.SIGCONT)
            resumed = time.monotonic()
            shown_at = None
            while time.monotonic() < resumed + scaled(10):
                lit = lit_from_bottom(leds(screen, window))
                if lit >= TONE_LEAST:
                    shown_at = time.monotonic()
                    break
            waited = sum(seconds_waited(waits_before, waits_of(watched)).values())
            if shown_at is None and xruns_happened(folder):
                raise Skipped("the LEDs stayed dark while the machine lost real time (xruns)")
        finally:
            if os.path.exists(f"/proc/{web}"):
                os.kill(web, signal.SIGCONT)
            stop_tone(probe)
        time.sleep(max(0.0, resumed + 2 - time.monotonic()))

    stall, seconds = message_thread_stalls(os.path.join(folder, "stall.log"), stopped, resumed + 2, display_waits)
    report(f"web process stopped {resumed - stopped:.1f} s with the tone starting: longest message thread stall "
           f"{stall['lateness']:.1f} ms over {seconds} s, at most {stall['beyond waits']:.1f} ms of a stall beyond "
           f"its own and the display server's waits for a processor (a thread of the program's that waits on nothing "
           f"woke up to {stall['reference']:.1f} ms late); at most {most_unread} bytes unread in the event socket; "
           + (f"LEDs showed the tone {shown_at - resumed:.2f} s after SIGCONT, while the threads on the way waited "
              f"{waited:.2f} s for a processor in all" if shown_at else "LEDs never lit"))
    if seconds < STOPPED_SECONDS - 2:
        raise Failure(f"the program's message thread came to messages in only {seconds} s of the stop")
    if not stall["beyond waits"] < scaled(LONGEST_STALL_MS):
        raise Failure(f"the message thread stalled {stall['beyond waits']:.1f} ms beyond its own and the display "
                      f"server's waits for a processor while the page was stopped (at most "
                      f"{scaled(LONGEST_STALL_MS):g} ms; the longest stall {stall['lateness']:.1f} ms in all)")
    if most_unread > MOST_UNREAD_BYTES:
        raise Failure(f"{most_unread} bytes waited unread in the event socket: stale frames piled up")
    if shown_at is None:
        raise Failure(f"after SIGCONT the LEDs never showed the tone (watched for {scaled(10):g} s)")
    if shown_at - resumed - waited > SHOWN_AGAIN_SECONDS:
        raise Failure(f"after SIGCONT the LEDs took {shown_at - resumed:.2f} s to show the tone, "
                      f"{shown_at - resumed - waited:.2f} s beyond the {waited:.2f} s the threads on the way "
                      f"waited for a processor (at most {SHOWN_AGAIN_SECONDS:g} s beyond)")


CASES = {"recovers": recovers, "stops": stops, "stalled": stalled}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    for name in ("--program", "--settings-tool", "--probe"):
        parser.add_argument(name, required=True)
    parser.add_argument("--on-display", action="store_true")
    options = parser.parse_args()

    rerun_on_display(__file__, options)

    global FIGURES
    FIGURES = os.path.abspath(f"standalone_recovery_{options.case}.figures.txt")
    if os.path.exists(FIGURES):
        os.remove(FIGURES)
    with tempfile.TemporaryDirectory(prefix=f"torvel-recovery-{options.case}-") as folder:
        # Only the case that reads the stall log has one: its ticks are work for the message
        # thread, whose CPU the stops case measures.
        environment = {"TORVEL_STALL_LOG": os.path.join(folder, "stall.log")} if options.case == "stalled" else {}
        try:
            with StandaloneOnJack(options.program, options.settings_tool, environment=environment,
                                  log_folder=folder) as session, Screen() as screen:
                CASES[options.case](session, options, folder, screen, find_window())
            return 0
        except Skipped as reason:
            print(f"skipped: {reason}")
            return SKIPPED
        except (Failure, SessionError, RuntimeError) as reason:
            print(f"FAILED: {reason}")
            print_log_tails(folder)
            return 1


if __name__ == "__main__":
    sys.exit(main())
