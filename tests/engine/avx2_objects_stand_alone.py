#!/usr/bin/env python3
"""The engine's -mavx2 objects define nothing the baseline code could bind to.

An inline function or template instance that both an AVX2 object and a baseline
object emit is one symbol to the linker, which keeps whichever copy it meets
first: the whole program could then run VEX-encoded code on a processor without
AVX2. So every symbol an AVX2 object defines must be either local to it, its
entry point, or an instance whose own name says AVX2.
    avx2_objects_stand_alone.py OBJECT...   (the engine's objects; the AVX2 ones are picked by name)
"""
import subprocess
import sys

ENTRY_POINTS = {"torvel::halfband::avx2Kernels()", "torvel::lanes::avx2LnCosh()", "torvel::lanes::avx2Preamp()",
                "torvel::lanes::avx2DriveResiduals()", "torvel::avx2HilbertFour()"}
# The true-peak kernels' entry points are instances of one template, one per detector shape.
ENTRY_TEMPLATES = ("torvel::truepeak::avx2PhaseMagnitudes<",)
COMPILER_HELPERS = {"DW.ref.__gxx_personality_v0"}

objects = [path for path in sys.argv[1:] if "Avx2" in path]
if not objects:
    sys.exit("no AVX2 object among the engine's objects")

failures = []
for path in objects:
    listing = subprocess.run(["nm", "-C", "--defined-only", path], capture_output=True, text=True, check=True).stdout
    for line in listing.splitlines():
        parts = line.split(" ", 2)
        if len(parts) < 3 or (parts[1].islower() and parts[1] != "u"):  # local symbols stay in the object ("u" is a unique global)
            continue
        name = parts[2]
        if name in ENTRY_POINTS or name in COMPILER_HELPERS or "xsimd::avx2" in name \
                or any(template in name for template in ENTRY_TEMPLATES):
            continue
        failures.append(f"{path}: {parts[1]} {name}")

for failure in failures:
    print("shared with the baseline code:", failure)
print(f"{len(objects)} AVX2 objects checked, {len(failures)} shared symbols")
sys.exit(1 if failures else 0)
