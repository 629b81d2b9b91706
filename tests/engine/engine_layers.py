#!/usr/bin/env python3
"""The engine's folders include one way: from the top down to the lane arithmetic.

Reads every quoted #include under plugin/engine/, resolved as the compiler does
(beside the including file first, then from plugin/engine/, the engine's include
directory), and checks that
  - the lane-arithmetic folder (simd/) includes nothing but itself and dsp/: no
    stage owns it, so it knows none of them;
  - there is no cycle between the engine's folders. A top-level header that
    includes nothing of the engine (a plain record, such as EngineSettings.h)
    may be read from any folder: it closes no cycle.
    engine_layers.py [--graph] [ENGINE_DIR]   (--graph: print the folders' include graph)
"""
import os
import re
import sys

LANE_FOLDER = "simd"
LANE_FOLDER_MAY_INCLUDE = {LANE_FOLDER, "dsp"}
TOP = "(top)"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def sources(engine):
    for directory, _, files in os.walk(engine):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(directory, name), engine)


def includes(engine, source):
    """The engine files source includes, as paths relative to engine."""
    with open(os.path.join(engine, source), encoding="utf-8") as f:
        text = f.read()
    for written in INCLUDE.findall(text):
        for base in (os.path.dirname(source), ""):
            candidate = os.path.normpath(os.path.join(base, written))
            if not candidate.startswith("..") and os.path.isfile(os.path.join(engine, candidate)):
                yield candidate
                break


def folder(path):
    parts = path.split(os.sep)
    return parts[0] if len(parts) > 1 else TOP


def cycles(graph):
    """Every cycle's folders, found by depth-first search (a few nodes only)."""
    found, state = [], {}

    def visit(node, path):
        state[node] = "open"
        for after in sorted(graph.get(node, ())):
            if state.get(after) == "open":
                found.append(path[path.index(after):] + [after])
            elif after not in state:
                visit(after, path + [after])
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])
    return found


def main(arguments):
    show = "--graph" in arguments
    rest = [a for a in arguments if a != "--graph"]
    engine = rest[0] if rest else os.path.join(os.path.dirname(__file__), "..", "..", "plugin", "engine")
    engine = os.path.normpath(engine)

    edges = {}  # (from folder, to folder) -> [(source, included)]
    includes_of = {}
    for source in sources(engine):
        for target in includes(engine, source):
            includes_of.setdefault(source, []).append(target)
            if folder(source) != folder(target):
                edges.setdefault((folder(source), folder(target)), []).append((source, target))

    if show:
        print(f"include graph of {engine} per folder (count of includes; files reached up at the top level)")
        for start in sorted({a for a, _ in edges}):
            targets = []
            for (a, b), hits in sorted(edges.items()):
                if a != start:
                    continue
                note = ""
                if b == TOP and start != TOP:
                    note = " [" + ", ".join(sorted({t for _, t in hits})) + "]"
                targets.append(f"{b} ({len(hits)}){note}")
            print(f"  {start:>12} -> " + ", ".join(targets))

    failures = []
    for (a, b), hits in sorted(edges.items()):
        if a == LANE_FOLDER and b not in LANE_FOLDER_MAY_INCLUDE:
            failures += [f"{s} includes {t}: {LANE_FOLDER}/ is below every stage" for s, t in hits]

    graph = {}
    for (a, b), hits in edges.items():
        if b == TOP and all(not includes_of.get(t) for _, t in hits):
            continue  # plain top-level records only
        graph.setdefault(a, set()).add(b)
    for cycle in cycles(graph):
        failures.append("folders include each other: " + " -> ".join(cycle))

    for failure in failures:
        print(failure)
    print(f"{len(edges)} include edges between folders, {len(failures)} against the layout")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
