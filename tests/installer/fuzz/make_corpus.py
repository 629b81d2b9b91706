"""Writes the seed inputs of the payload fuzz corpus (run once; the files are
kept in corpus/). Usage: make_corpus.py <corpus folder>"""
import os
import sys
import warnings

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from zip_fixtures import (FILE, FOLDER, LINK, damage_entry, digest_record, good_bundles, lie_about_size,
                          product_entries, with_trailer, zip_bytes)

small = product_entries(faceplate=False) + [
    (FOLDER, "Payload/VST3/A.vst3/", b"", 0o755),
    (FILE, "Payload/VST3/A.vst3/Contents/bin", b"\x7fELF" * 8, 0o755),
    (FILE, "Payload\\AU\\B.component\\Info.plist", b"<plist/>", 0o644),
]
unsafe = product_entries(faceplate=False) + [
    (FILE, "Payload/VST3/E.vst3/../../x", b"x", 0o644),
    (FILE, "Payload/VST3/E.vst3/~/x", b"x", 0o644),
    (FILE, "Payload/VST3/E.vst3//abs", b"x", 0o644),
    (LINK, "Payload/VST3/E.vst3/link", b"/etc", 0o777),
]
archive = zip_bytes(small)
appended = with_trailer(b"\x7fELF carrier " * 10, archive)
# One bit flipped in the central directory (its last name), under a digest record.
directory_damaged = bytearray(appended)
directory_damaged[len(b"\x7fELF carrier " * 10) + len(archive) - 22 - 8] ^= 1
short_length = with_trailer(b"c" * 70, archive, record=False)[:-16] + (21).to_bytes(8, "little") + b"VEKPAYv1"
# One bit flipped in the carrier program, before the archive.
program_damaged = bytearray(appended)
program_damaged[5] ^= 1
with warnings.catch_warnings():
    warnings.simplefilter("ignore")  # zipfile warns of a name written twice
    duplicates = zip_bytes(small + [(FILE, "Payload/VST3/A.vst3/Contents/bin", b"\x7fELF", 0o755),
                                    (FILE, "Payload/VST3/A.vst3/" + "s" * 300, b"x", 0o644)])
seeds = {
    "plain-zip": archive,
    "appended": appended,
    "appended-without-record": with_trailer(b"\x7fELF carrier " * 10, archive, record=False),
    "appended-directory-damaged": bytes(directory_damaged),
    "appended-program-damaged": bytes(program_damaged),
    "appended-with-tail": with_trailer(b"carrier" * 10, archive, b"\0" * 300),
    "two-trailers": with_trailer(with_trailer(b"c" * 70, archive), zip_bytes(unsafe)),
    "short-length": short_length + digest_record(short_length),
    "unsafe-names": zip_bytes(unsafe),
    "lying-size": lie_about_size(archive, "Payload/VST3/A.vst3/Contents/bin", 5),
    "damaged-entry": damage_entry(archive, "Payload/VST3/A.vst3/Contents/bin"),
    "truncated": archive[: len(archive) // 2],
    "full": zip_bytes(product_entries() + good_bundles()[:2]),
    "duplicate-names": duplicates,
}
os.makedirs(sys.argv[1], exist_ok=True)
for name, content in seeds.items():
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(content)
