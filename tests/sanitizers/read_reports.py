#!/usr/bin/env python3
"""Reads the sanitizer reports a run left in its log folder and fails when any
report's stack passes through our code (a source file under the repository).

Usage: read_reports.py REPOSITORY BUILD_TREE LOG_FOLDER

Source paths in the reports are absolute, or relative to the folder each file
was compiled in: for our files that is the build tree (the compiler cache
makes them relative), for the sanitizer runtime and the C library some folder
of their own build, so a relative path counts only where it names a file that
exists in the repository.

Every process of the run writes its reports there, the web view helper's
included, whose exit status no test reads. Reports whose stacks stay in system
libraries are listed but do not fail the run: known ones belong in the
suppressions files beside this script, so that they are not printed at all.
"""

import re
import sys
from pathlib import Path

# The first line of each report, for each sanitizer.
REPORT_START = re.compile(
    r"^(==\d+==ERROR: (AddressSanitizer|LeakSanitizer)"
    r"|WARNING: ThreadSanitizer:"
    r"|\S+:\d+:\d+: runtime error:"
    r"|(Direct|Indirect) leak of )")
# Ends a report; the summary and the leak header are not part of any stack.
REPORT_END = re.compile(r"^(SUMMARY: |==================|==\d+==ERROR: LeakSanitizer)")
# A stack frame, as AddressSanitizer and ThreadSanitizer write them:
#   "#3 0x55d0c0 in function /path/to/file.cpp:119:13"
#   "#3 function /path/to/file.cpp:119 (program+0x1a2b)"
# The module in brackets is left aside: our own programs hold framework code.
FRAME = re.compile(r"^\s*#\d+ ")
MODULE = re.compile(r"\s*\([^()]*\+0x[0-9a-f]+\)\s*$")
SOURCE = re.compile(r"^(\S+?):\d+(:\d+)?$")


def split_reports(text):
    """The reports of one log, each a list of lines."""
    reports, current = [], None

    for line in text.splitlines():
        if REPORT_START.match(line):
            # A leak report is one header followed by one block per leak.
            if line.startswith("==") and "LeakSanitizer" in line:
                current = None
                continue
            current = [line]
            reports.append(current)
        elif REPORT_END.match(line):
            current = None
        elif current is not None:
            current.append(line)

    return reports


def is_ours(place, repository, build_tree):
    if place.startswith("/"):
        return place.startswith(str(repository).rstrip("/") + "/")
    resolved = (Path(build_tree) / place).resolve()
    return resolved.is_file() and resolved.is_relative_to(Path(repository).resolve())


def passes_through(report, repository, build_tree):
    """True when a frame of the report, or its own first line, names a file
    of ours."""
    places = [report[0].split(":")[0]]

    for line in report[1:]:
        if FRAME.match(line):
            source = SOURCE.match(MODULE.sub("", line).split()[-1])
            if source:
                places.append(source.group(1))

    return any(is_ours(place, repository, build_tree) for place in places)


def read_folder(repository, build_tree, folder):
    """(ours, others): the reports through our code, and the rest, each as
    (log file, lines)."""
    ours, others = [], []

    for log in sorted(Path(folder).glob("*")):
        if not log.is_file():
            continue
        for report in split_reports(log.read_text(errors="replace")):
            (ours if passes_through(report, repository, build_tree) else others).append((log, report))

    return ours, others


def main(arguments):
    if len(arguments) != 3:
        print(__doc__.strip().splitlines()[3], file=sys.stderr)
        return 2

    repository, build_tree, folder = (Path(argument).resolve() for argument in arguments)
    ours, others = read_folder(repository, build_tree, folder)

    for log, report in others:
        print(f"sanitizer report outside our code ({log.name}), not counted: {report[0]}")

    for log, report in ours:
        print(f"---- sanitizer report through our code ({log}):")
        print("\n".join(report))

    print(f"sanitizer reports: {len(ours)} through our code, {len(others)} elsewhere")
    return 1 if ours else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
