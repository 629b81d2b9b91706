"""Snapshot mode: the wizard's three pages as PNG files at twice their size,
written without installing anything; every picture that cannot be written is
named on stderr and makes the exit code non-zero.
Usage: test_snapshot_mode.py <installer executable>"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True

# Console modes need no display; without DISPLAY the framework would try display
# :0, which may be another test's virtual display that goes away mid-run.
NO_DISPLAY = ":none"

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from time_scale import scaled  # noqa: E402
from zip_fixtures import good_bundles, product_entries, zip_bytes

INSTALLER = None
SUFFIXES = ["_1_welcome.png", "_3_options.png", "_4_done.png"]


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", header[16:24])


class SnapshotMode(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="quillon-snapshot-")
        self.home = os.path.join(self.tmp, "home")
        os.makedirs(self.home)
        os.makedirs(os.path.join(self.tmp, "shots"))
        self.payload = os.path.join(self.tmp, "payload.zip")
        with open(self.payload, "wb") as f:
            f.write(zip_bytes(product_entries() + good_bundles()))

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def snapshot(self, *args):
        result = subprocess.run([INSTALLER, *args], capture_output=True, text=True, timeout=scaled(60), cwd=self.tmp,
                                env={"HOME": self.home, "PATH": os.environ.get("PATH", ""), "DISPLAY": NO_DISPLAY})
        return result.returncode, result.stderr

    def pictures(self, prefix):
        return [os.path.join(self.tmp, prefix + suffix) for suffix in SUFFIXES]

    def test_three_pages_at_twice_the_size_and_nothing_installed(self):
        for args in (["--payload-file", self.payload], []):   # with a product, and the incomplete page
            with self.subTest(args=args):
                code, err = self.snapshot(*args, "--snapshot", "shots/run")
                self.assertEqual((code, err), (0, ""))
                for picture in self.pictures("shots/run"):
                    self.assertEqual(png_size(picture), (1960, 1200), picture)
                    os.remove(picture)
                self.assertFalse({"Library", "Applications"} & set(os.listdir(self.home)))

    def test_a_picture_that_cannot_be_written_is_named_and_the_others_are_written(self):
        welcome, options, done = self.pictures("shots/run")
        os.makedirs(os.path.join(options, "in the way"))
        code, err = self.snapshot("--payload-file", self.payload, "--snapshot", "shots/run")
        self.assertEqual(code, 1)
        self.assertEqual(err, f"error: cannot write {options}\n")
        self.assertEqual([png_size(welcome), png_size(done)], [(1960, 1200)] * 2)

    def test_unwritable_prefix_and_missing_prefix_fail_with_a_message(self):
        code, err = self.snapshot("--payload-file", self.payload, "--snapshot", "no such folder/run")
        self.assertEqual(code, 1)
        self.assertEqual(err, "".join(f"error: cannot write {p}\n" for p in self.pictures("no such folder/run")))

        # A missing value is a command line that cannot be used, like any option's.
        code, err = self.snapshot("--payload-file", self.payload, "--snapshot")
        self.assertEqual((code, err.splitlines()[0]), (2, "error: --snapshot needs a value: --snapshot PREFIX"))

        code, err = self.snapshot("--payload-file", os.path.join(self.tmp, "missing.zip"), "--snapshot", "shots/run")
        self.assertEqual(code, 3)
        self.assertIn("payload file not found", err)
        self.assertEqual(os.listdir(os.path.join(self.tmp, "shots")), [])


if __name__ == "__main__":
    INSTALLER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
