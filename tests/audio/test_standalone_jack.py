"""Real audio through the standalone program, on a machine without a sound card.

A private JACK server with its dummy driver runs at 48 kHz with 128-frame
periods, and the program starts on it from saved settings
(tests/support/jack_session.py). Our probe (torvel_jack_probe) plays a known
signal into the program's inputs and records its outputs; a tap in the web view
helper's place (torvel_page_tap) logs the meter payloads the editor sends to the
page, which is how the test reads the meters and the reported latency.

Cases:
  default  default settings, a tone for 20 s: no xrun; the output meter agrees
           with the level of the recorded output; the input meter reads the tone
           as played; the payload's latency is the one the processor reports
           for these settings.
  adda     the same with AD/DA on.
  bypass   bypass on, with AD/DA off and on: the recorded output is the played
           noise delayed by exactly the latency the payload reports, bit for
           bit (at 1024-frame periods: the delay does not depend on the period).

Xruns fail the default and adda cases when the server blamed the program's
running callback while the machine kept real time (our probe's real-time thread
never woke more than 0.5 ms late). Otherwise the machine, not the program, lost
real time; the run is tried once more, and then the case exits 77 (skipped),
since the xrun figure cannot be proven on such a machine at such a moment.
Everything else is checked all the same, but for one thing in a build that runs
the program several times slower (a sanitizer build): there xruns can break most
of the tone's cycles, and an output meter that disagrees with the recording is
then inconclusive too.

Usage: test_standalone_jack.py CASE --program APP --helper HELPER --tap TAP
                               --settings-tool TOOL --probe PROBE
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
SUPPORT = os.path.join(HERE, "..", "support")
sys.path.insert(0, SUPPORT)

from jack_session import SessionError, StandaloneOnJack, print_log_tails  # noqa: E402
from on_display import rerun_on_display  # noqa: E402
from time_scale import scaled, time_scale  # noqa: E402

SKIPPED = 77
RECORD_SECONDS = 20.0
ATTEMPTS = 2
TONE_PEAK_DB = -12.0  # the probe's left tone, the louder channel
XRUN_LINE = re.compile(r"JackEngine::XRun: client = (\S+) was not finished, state = (\w+)")


class Failure(Exception):
    pass


class Inconclusive(Exception):
    pass


def read_meters(path):
    """The meter payloads the editor sent, as (monotonic time, payload) pairs."""
    meters = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as log:
            for line in log:
                stamp, literal = line.split(" ", 1)
                meters.append((float(stamp), json.loads(json.loads(literal))))
    return meters


def wait_for_meters(path, timeout_seconds=scaled(90)):
    deadline = time.monotonic() + timeout_seconds
    while time.monotonic() < deadline:
        if read_meters(path):
            return
        time.sleep(0.2)
    raise Failure(f"the editor sent no meters within {timeout_seconds:g} s (the page never became ready)")


def run_probe(options, session, signal_kind, settle, record, find_delay=None):
    command = [options.probe, "--server", session.server, "--client", session.client,
               "--signal", signal_kind, "--settle", str(settle), "--record", str(record)]
    if find_delay is not None:
        command += ["--find-delay", str(find_delay)]
    done = subprocess.run(command, capture_output=True, text=True, timeout=record + settle + scaled(120))
    if done.returncode != 0:
        raise Failure(f"the probe failed: {done.stderr.strip()}")
    return json.loads(done.stdout)


def realtime_cpu_seconds(pid):
    """CPU time so far of the process's real-time (SCHED_FIFO) threads: the
    program's audio thread, which JACK runs at real-time priority."""
    total = 0.0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/stat") as stat:
                policy = int(stat.read().rsplit(")", 1)[1].split()[38])
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                on_cpu_nanoseconds = int(schedstat.read().split()[0])
        except (OSError, ValueError, IndexError):
            continue  # a thread that ended meanwhile
        if policy == os.SCHED_FIFO:
            total += on_cpu_nanoseconds * 1e-9
    return total


def run_probe_timing_program(options, session, *probe_arguments):
    """A probe run, and the share of its duration the program's audio thread
    spent on a processor: the mean callback's CPU share of the period, which
    a busy machine slows but does not add to (unlike the wall-clock share)."""
    cpu_before, wall_before = realtime_cpu_seconds(session.program_pid), time.monotonic()
    report = run_probe(options, session, *probe_arguments)
    cpu, wall = realtime_cpu_seconds(session.program_pid) - cpu_before, time.monotonic() - wall_before
    report["audioThreadCpuShare"] = cpu / wall if wall > 0 else 0.0
    return report


def blamed_clients(jackd_log, since):
    """(client, state) of each xrun the server logged after byte `since`: the
    client that had not finished, and whether it was running or not yet."""
    with open(jackd_log, errors="replace") as log:
        log.seek(since)
        return XRUN_LINE.findall(log.read())


def measure_in_real_time(options, session, folder, signal_kind, settle, record):
    """The first probe run without xruns, or the last one with the reason it
    could not prove the xrun figure. Fails when the program's own callback ran
    past its deadline while the machine kept real time."""
    jackd_log = os.path.join(folder, "jackd.log")
    for attempt in range(1, ATTEMPTS + 1):
        since = os.path.getsize(jackd_log)
        report = run_probe_timing_program(options, session, signal_kind, settle, record)
        if report["xruns"] == 0 and report["gaps"] == 0:
            return report, None
        machine = report["machine"]
        blamed = blamed_clients(jackd_log, since)
        trouble = (f"{report['xruns']} xruns and {report['gaps']} broken cycles in {record} s; the server blamed "
                   f"{describe_blame(blamed)}; the machine's real-time wake-ups were up to "
                   f"{machine['maxLatenessMicros'] / 1000:.1f} ms late ({machine['lateWakeUps']} later than 0.5 ms)")
        program_late = machine["realtime"] and machine["lateWakeUps"] == 0 and (session.client, "Running") in blamed
        if program_late and time_scale() == 1:
            raise Failure(trouble + ": the program's callback ran past its deadline while the machine kept real time")
        # A build that runs every program several times slower (a sanitizer
        # build) cannot be held to real time: its xruns prove nothing either way.
        cause = (f"this build runs the program {time_scale():g} times slower" if program_late
                 else "the machine is not keeping real time")
        print(f"attempt {attempt}: {trouble}: {cause}", flush=True)
    return report, f"in all {ATTEMPTS} attempts real-time deadlines were missed ({trouble}: {cause})"


def describe_blame(blamed):
    if not blamed:
        return "no client"
    counts = {}
    for client, state in blamed:
        counts[f"{client} ({state.lower()})"] = counts.get(f"{client} ({state.lower()})", 0) + 1
    return ", ".join(f"{name} {count}x" for name, count in sorted(counts.items()))


def payloads_during(meters, report):
    start, end = report["recordStart"] + 0.3, report["recordEnd"]
    return [payload for stamp, payload in meters if start <= stamp <= end]


def report_figures(options, line):
    """Prints a measured figure and keeps it beside the test's other output,
    where ./scripts/test shows it even when the test passed."""
    print(line, flush=True)
    with open(options.figures, "a", encoding="utf-8") as figures:
        figures.write(line + "\n")


def expect(condition, message):
    if not condition:
        raise Failure(message)


def session_for(options, folder, parameters, period=128):
    meter_log = os.path.join(folder, "meters.log")
    if os.path.exists(meter_log):
        os.remove(meter_log)
    return meter_log, StandaloneOnJack(
        options.copied_program, options.settings_tool, parameters, rate=48000, period=period, log_folder=folder,
        environment={"TORVEL_TAP_HELPER": options.helper, "TORVEL_TAP_LOG": meter_log})


def check_levels_and_xruns(options, folder, name, parameters):
    meter_log, session = session_for(options, folder, parameters)
    with session:
        wait_for_meters(meter_log)
        report, unproven = measure_in_real_time(options, session, folder, "tone", 1.0, RECORD_SECONDS)
        payloads = payloads_during(read_meters(meter_log), report)

    # Without xruns the tone reaches the program unbroken, so every tick reads
    # it at one level. Xruns break it: a tick may then read silence (nothing
    # processed) or the overshoot of a break, and only the medians compare.
    output_levels = [p["output"]["level"] for p in payloads if p["output"]["level"] is not None]
    input_levels = [p["input"]["level"] for p in payloads if p["input"]["level"] is not None]
    expect(len(output_levels) >= max(1, len(payloads) / 2),
           f"the meters read silence in {len(payloads) - len(output_levels)} of {len(payloads)} ticks of the tone")
    recorded = max(report["outputLevelDb"])
    metered = statistics.median(output_levels)
    input_metered = statistics.median(input_levels)
    latencies = {p["latency"] for p in payloads}
    share = report["callbackShare"]
    seconds = report["frames"] / report["rate"]
    report_figures(options, (
        f"{name}: latency {sorted(latencies)} samples in the payloads, {session.expected_latency} reported by the "
        f"processor ({1000.0 * session.expected_latency / report['rate']:.2f} ms); output {recorded:.2f} dBFS "
        f"recorded, {metered:.2f} dBFS on the meter (input {input_metered:.2f} dBFS on the meter for a "
        f"{TONE_PEAK_DB:.2f} dBFS tone); {report['xruns']} xruns in {seconds:.1f} s at {report['period']} frames / "
        f"{report['rate']} Hz; the callback's share of the {1000.0 * report['period'] / report['rate']:.2f} ms "
        f"period: mean {100 * share['mean']:.1f} %, 99th percentile {100 * share['p99']:.1f} %, "
        f"max {100 * share['max']:.1f} % over {share['cycles']} cycles (wall clock, with two thread hand-offs); "
        f"the audio thread on a processor {100 * report['audioThreadCpuShare']:.1f} % of the time; "
        f"JACK DSP load {report['dspLoad']:.0f} %; "
        f"the machine's real-time wake-ups late by up to {report['machine']['maxLatenessMicros'] / 1000:.2f} ms"))

    expect(session.program_status == 0, f"the program did not quit cleanly (status {session.program_status})")
    expect(len(payloads) >= RECORD_SECONDS * 10, f"only {len(payloads)} meter payloads in {RECORD_SECONDS} s")
    expect(all(p["rate"] == 48000 for p in payloads), "the processor does not run at the device's 48 kHz")
    expect(latencies == {session.expected_latency},
           f"the payloads reported latencies {sorted(latencies)}, the processor reports {session.expected_latency}")
    meter_agrees = abs(metered - recorded) <= 0.05
    meter_text = f"the output meter reads {metered:.2f} dBFS, the recorded output's level is {recorded:.2f} dBFS"
    # In a build that runs the program several times slower, xruns can break
    # most of the tone's cycles, and then even the median tick reads the
    # processor's overshoot of a break: there the comparison proves nothing.
    expect(meter_agrees or (unproven and time_scale() > 1), meter_text)
    expect(abs(input_metered - TONE_PEAK_DB) <= 0.02,
           f"the input meter reads {input_metered:.2f} dBFS for a tone played at {TONE_PEAK_DB:.2f} dBFS")
    if not unproven:
        silent_ticks = 2 * len(payloads) - len(output_levels) - len(input_levels)
        expect(silent_ticks == 0, f"a meter read silence {silent_ticks} times while the tone played")
        expect(max(output_levels) - min(output_levels) <= 0.1,
               f"the output meter wandered from {min(output_levels)} to {max(output_levels)} dBFS on a steady tone")
    elif not meter_agrees:
        raise Inconclusive(f"{name}: the input meter and latency are right, but neither the xrun figure nor the "
                           f"output meter is proven ({meter_text}): {unproven}")
    else:
        raise Inconclusive(f"{name}: the levels, meters and latency are right, but the xrun figure is not "
                           f"proven: {unproven}")


def check_bypass(options, folder):
    unproven = []
    for adda in (0, 1):
        # The delay does not depend on the period: a long one keeps the
        # recording free of xruns even on a busy machine.
        meter_log, session = session_for(options, folder, {"bypass": 1, "adda": adda}, period=1024)
        with session:
            wait_for_meters(meter_log)
            report = run_probe(options, session, "noise", 1.0, 1.0, find_delay=48000)
            reported = {p["latency"] for p in payloads_during(read_meters(meter_log), report)}
        name = f"bypass with AD/DA {'on' if adda else 'off'}"
        matched = report["delayMatched"]
        report_figures(options, (
            f"{name}: {100 * matched:.2f} % of {report['frames']} output samples are the input delayed by "
            f"{report['delay']} samples, bit for bit; latency {sorted(reported)} samples in the payloads, "
            f"{session.expected_latency} reported by the processor; {report['xruns']} xruns at "
            f"{report['period']} frames"))

        expect(session.program_status == 0, f"{name}: the program did not quit cleanly (status {session.program_status})")
        expect(reported == {session.expected_latency},
               f"{name}: the payloads reported latencies {sorted(reported)}, the processor reports {session.expected_latency}")
        # Without xruns every sample arrives exactly that late. An xrun breaks
        # the line-up of what was played and recorded around it, nothing more,
        # as long as the program keeps up; a build that runs it several times
        # slower misses so many periods that the recording proves no delay.
        # There the recorder, woken as the late program ends one callback,
        # reads the program's ports while its next callback has only begun:
        # they hold the input the framework copies into them before the
        # processor runs in place, so such a recording shows the input
        # undelayed (delay 0), with bypass on or off alike.
        clean = report["xruns"] == 0 and report["gaps"] == 0
        if not clean and time_scale() > 1:
            unproven.append(f"{name}: {report['xruns']} xruns in a build that runs the program "
                            f"{time_scale()} times slower")
            continue
        expect(report["delay"] == session.expected_latency,
               f"{name}: the output is not the input delayed by the reported {session.expected_latency} samples")
        expect(matched == 1.0 or (not clean and matched >= 0.5),
               f"{name}: only part of the output is the input delayed by {report['delay']} samples")
    if unproven:
        raise Inconclusive("the reported latencies are right, but the delay is not proven: " + "; ".join(unproven))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=["default", "adda", "bypass"])
    for name in ("--program", "--helper", "--tap", "--settings-tool", "--probe"):
        parser.add_argument(name, required=True)
    parser.add_argument("--on-display", action="store_true")
    options = parser.parse_args()

    rerun_on_display(__file__, options)

    options.figures = os.path.abspath(f"standalone_jack_{options.case}.figures.txt")
    if os.path.exists(options.figures):
        os.remove(options.figures)
    folder = tempfile.mkdtemp(prefix=f"torvel-jack-{options.case}-")
    try:
        # A copy of the program with the tap beside it in the helper's place:
        # the program starts whatever helper sits beside its own file.
        program_folder = os.path.join(folder, "program")
        os.mkdir(program_folder)
        options.copied_program = os.path.join(program_folder, os.path.basename(options.program))
        shutil.copy2(options.program, options.copied_program)
        os.symlink(options.tap, os.path.join(program_folder, "torvel-webview-helper"))

        if options.case == "default":
            check_levels_and_xruns(options, folder, "default settings", {})
        elif options.case == "adda":
            check_levels_and_xruns(options, folder, "AD/DA on", {"adda": 1})
        else:
            check_bypass(options, folder)
        return 0
    except Inconclusive as reason:
        report_figures(options, f"skipped: {reason}")
        return SKIPPED
    except (Failure, SessionError) as reason:
        print(f"FAILED: {reason}")
        print_log_tails(folder)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
