#!/usr/bin/env python3
"""Per-stage cost table of the whole processBlock, from perf profiles.

Records each ChainCase with perf (call graphs from .eh_frame, so the Release
build needs no debug information), adds up the time spent inside each stage's
entry point, and scales the shares by the case's ratio to the reference chain
measured by ChainCost in the same run. Needs perf (Debian's linux-perf) on a
machine where `perf record -e cpu-clock` works.

    bench/cost-table.py [--bench build/bench/torvel_bench] [--cases 0,5,6]

Prints a Markdown table: one row per stage, one column per case, each figure
the stage's cost as a multiple of the reference chain's whole cost per frame.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

# Stage name -> symbols whose inclusive time is that stage's cost. A symbol
# listed here must not call another listed one (no double counting).
STAGES = [
    ("oversampler up", [r"IirOversampler::upsampleBoth", r"FirOversampler::upsample"]),
    ("oversampler down", [r"IirOversampler::downsampleBoth", r"FirOversampler::downsample"]),
    ("body", [r"ColourStage<torvel::BodyStage>::process"]),
    ("bond", [r"ColourStage<torvel::BondStage>::process"]),
    ("foundation", [r"ColourStage<torvel::FoundationStage>::process"]),
    ("spread", [r"ColourStage<torvel::SpreadStage>::process"]),
    ("halo", [r"ColourStage<torvel::HaloStage>::process"]),
    ("silk", [r"ColourStage<torvel::SilkStage>::process"]),
    # The preamp's process() ends in a tail call to runPairs(), which ends in
    # one to the build of its Stereo loop the processor runs, so a profile's
    # stacks hold only one of them.
    ("preamp", [r"ColourStage<torvel::PreampStage>::(process|runPairs)\b", r"lanes::.*(avx2|sse2)PreampRun\b"]),
    ("bass shelf", [r"BassShelf::process"]),
    ("dry copy (chain delay, allpasses)", [r"DryBlend::capture", r"DryBlend::process"]),
    ("width and mono", [r"WidthMonoStage::process"]),
    ("converter drive", [r"ConverterDrive::process\b"]),
    ("soft saturation", [r"SoftSaturation::process"]),
    ("SLAM!", [r"SlamCompressor::process"]),
    ("ceiling clipper", [r"CeilingClipper::process"]),
    ("true-peak limiter", [r"TruePeakLimiter::process"]),
    ("dither", [r"Ditherer::process"]),
    ("meters", [r"LevelMeter::process"]),
    ("latency alignment, fades", [r"OutputAlignment::process"]),
]
TOTAL = r"Processor::processSamples<float>"


def run(cmd):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout


def inclusive_shares(bench, index, workdir):
    data = os.path.join(workdir, f"case{index}.data")
    run(["perf", "record", "-q", "-e", "cpu-clock", "-F", "2000", "--call-graph", "dwarf,65528",
         "-o", data, bench, f"--benchmark_filter=ChainCase/{index}$", "--benchmark_min_time=1"])
    report = run(["perf", "report", "-i", data, "--children", "--stdio", "--sort", "sym", "-g", "none"])
    children = {}
    for line in report.splitlines():
        m = re.match(r"\s*([\d.]+)%\s+([\d.]+)%\s+\[\.\]\s+(.*)$", line)
        if m:
            children[m.group(3).strip()] = children.get(m.group(3).strip(), 0.0) + float(m.group(1))

    def total_of(patterns):
        return sum(v for sym, v in children.items() if any(re.search(p, sym) for p in patterns))

    whole = total_of([TOTAL])
    shares = {name: total_of(patterns) / whole for name, patterns in STAGES}
    shares["everything else"] = 1.0 - sum(shares.values())
    return shares


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default="build/bench/torvel_bench")
    parser.add_argument("--cases", default="5,0,6,7,2,8,11,12,13")
    args = parser.parse_args()
    indices = [int(i) for i in args.cases.split(",")]

    out = json.loads(run([args.bench, "--benchmark_filter=ChainCost", "--benchmark_format=json"]))
    counters = out["benchmarks"][0]

    with tempfile.TemporaryDirectory() as workdir:
        columns = []
        for index in indices:
            case = case_name(args.bench, index)
            ratio = counters[f"{case}_x"]
            columns.append((case, ratio, inclusive_shares(args.bench, index, workdir)))

    print(f"reference chain: {counters['reference_ns']:.0f} ns per stereo frame in this run\n")
    print("| stage | " + " | ".join(c[0] for c in columns) + " |")
    print("|---|" + "---|" * len(columns))
    for name in [s[0] for s in STAGES] + ["everything else"]:
        print(f"| {name} | " + " | ".join(f"{c[2][name] * c[1]:.2f}" for c in columns) + " |")
    print("| **whole processBlock** | " + " | ".join(f"**{c[1]:.2f}**" for c in columns) + " |")


def case_name(bench, index):
    text = run([bench, f"--benchmark_filter=ChainCase/{index}$", "--benchmark_min_time=0", "--benchmark_format=json"])
    return json.loads(text)["benchmarks"][0]["label"]


if __name__ == "__main__":
    sys.exit(main())
