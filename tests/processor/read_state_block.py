#!/usr/bin/env python3
"""Reads a saved processor state block with nothing but the standard library and
checks its layout: the binary wrapper, the single-line XML and the fresh root."""
import math
import struct
import sys
import xml.etree.ElementTree as ET

EXPECTED_ROOT = [
    ("chain", "body,bond,foundation,spread,halo,silk,preamp"),
    ("preset", "Warm Start"),
    ("presetKind", "Factory"),
    ("view", "main"),
    ("editorWidth", "0"),
    ("program", "0"),
    ("version", "1.2.0"),
]


def check(block):
    faults = []
    if len(block) < 9:
        return ["block of %d bytes is too short" % len(block)]
    if block[:4] != b"VC2!":
        faults.append("magic is %r, not b'VC2!'" % block[:4])
    (length,) = struct.unpack("<I", block[4:8])
    if length != len(block) - 9:
        faults.append("length field %d, block size - 9 is %d" % (length, len(block) - 9))
    if block[-1:] != b"\0":
        faults.append("no trailing zero byte")
    text_bytes = block[8:-1]
    if b"\0" in text_bytes:
        faults.append("zero byte inside the XML text")
    text = text_bytes.decode("utf-8")
    if "\n" in text or "\r" in text:
        faults.append("XML spans more than one line")
    declaration = '<?xml version="1.0" encoding="UTF-8"?> <TORVEL '
    if not text.startswith(declaration):
        faults.append("text does not open with %r: %r" % (declaration, text[:60]))

    root = ET.fromstring(text_bytes)
    if root.tag != "TORVEL":
        faults.append("root tag %r" % root.tag)
    if list(root.attrib.items()) != EXPECTED_ROOT:
        faults.append("root attributes %r" % list(root.attrib.items()))

    params = list(root)
    if len(params) != 57 or any(p.tag != "PARAM" for p in params):
        faults.append("%d children, tags %r" % (len(params), sorted({p.tag for p in params})))
    ids = [p.get("id") for p in params]
    if len(set(ids)) != len(ids) or None in ids:
        faults.append("PARAM ids missing or repeated")
    values = {}
    for p in params:
        if sorted(p.attrib) != ["id", "value"]:
            faults.append("PARAM %s has attributes %r" % (p.get("id"), sorted(p.attrib)))
            continue
        try:
            values[p.get("id")] = float(p.get("value"))
        except ValueError:
            faults.append("PARAM %s value %r is no number" % (p.get("id"), p.get("value")))
    if not all(math.isfinite(v) for v in values.values()):
        faults.append("a PARAM value is not finite")
    for pid, expected in (("heat", 15.0), ("blend", 100.0), ("adda_ceiling", -0.1), ("quality", 2.0)):
        if pid not in values or abs(values[pid] - expected) > 1e-6:
            faults.append("PARAM %s is %r, expected %r" % (pid, values.get(pid), expected))
    return faults


def main():
    if len(sys.argv) != 2:
        print("usage: read_state_block.py <state block file>", file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as f:
        faults = check(f.read())
    for fault in faults:
        print("FAULT:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
