"""The release installer, the file a user downloads: the installer program
unchanged with Torvel's payload appended, assembled to the same bytes from the
same inputs, verified and installed from the command line, installed twice,
and installed onto a disk that runs out part-way.
Usage: test_release_installer.py RELEASE_INSTALLER PAYLOAD_ZIP ASSEMBLER INSTALLER PROGRAM HELPER FACEPLATE
    EXTENSION"""
import hashlib
import json
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.dont_write_bytecode = True

# Console modes need no display; without DISPLAY the framework would try display
# :0, which may be another test's virtual display that goes away mid-run.
NO_DISPLAY = ":none"

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from time_scale import scaled  # noqa: E402

RELEASE = PAYLOAD = ASSEMBLER = INSTALLER = PROGRAM = HELPER = FACEPLATE = EXTENSION = None
# The web process extension lives in a folder of its own inside the bundle.
EXTENSION_FOLDER = "torvel-webview-extension"
EXTENSION_NAME = EXTENSION_FOLDER + "/libtorvel-webview-events.so"
MAGIC = b"VEKPAYv1"
BUNDLE = "Payload/Standalone/TORVEL.app/"
APPS = "Applications"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def assemble(out_folder, installer=None, program=None, helper=None, faceplate=None, extension=None, code="Trvl",
             bundle="TORVEL.app", extension_folder=EXTENSION_FOLDER, **run):
    installer, program, helper, faceplate = installer or INSTALLER, program or PROGRAM, helper or HELPER, faceplate or FACEPLATE
    extension = extension or EXTENSION
    command = [sys.executable, ASSEMBLER, "--installer", installer, "--name", "Torvel", "--code", code,
               "--version", "1.2.0", "--faceplate", faceplate, "--bundle", bundle,
               "--folder-file", extension_folder, extension,
               "--payload-out", os.path.join(out_folder, "payload.zip"),
               "--out", os.path.join(out_folder, "Quillon Installer"), program, helper]
    return subprocess.run(command, capture_output=True, text=True, timeout=scaled(120), **run)


def tree(root):
    """root and every path below it with what shows whether it was touched: the
    inode, the modification time, the mode and a hash of the content."""
    found = {}
    for folder, _, files in os.walk(root):
        for path in [folder] + [os.path.join(folder, name) for name in files]:
            info = os.lstat(path)
            digest = hashlib.sha256(read(path)).hexdigest() if os.path.isfile(path) else None
            found[os.path.relpath(path, root)] = (info.st_ino, info.st_mtime_ns, info.st_mode, digest)
    return found


class ReleaseLayout(unittest.TestCase):
    def test_the_installer_program_is_unchanged_and_carries_the_payload_behind_it(self):
        release, carrier, payload = read(RELEASE), read(INSTALLER), read(PAYLOAD)
        self.assertEqual(release, carrier + payload + struct.pack("<q", len(payload)) + MAGIC)
        self.assertTrue(os.stat(RELEASE).st_mode & 0o111)

    def test_payload_holds_the_product_its_picture_and_one_standalone_bundle_with_execute_bits(self):
        with zipfile.ZipFile(PAYLOAD) as archive:
            self.assertEqual(archive.namelist(), ["product.json", "faceplate.jpg", "Payload/", "Payload/Standalone/", BUNDLE,
                                                  BUNDLE + "TORVEL", BUNDLE + EXTENSION_FOLDER + "/", BUNDLE + EXTENSION_NAME,
                                                  BUNDLE + "torvel-webview-helper"])
            self.assertEqual(json.loads(archive.read("product.json")),
                             {"name": "Torvel", "code": "Trvl", "version": "1.2.0"})
            self.assertEqual(archive.read("faceplate.jpg"), read(FACEPLATE))
            self.assertEqual(archive.read(BUNDLE + "TORVEL"), read(PROGRAM))
            self.assertEqual(archive.read(BUNDLE + "torvel-webview-helper"), read(HELPER))
            self.assertEqual(archive.read(BUNDLE + EXTENSION_NAME), read(EXTENSION))

        # Info-ZIP's own listing, a reader independent of the writer.
        listing = subprocess.run(["zipinfo", PAYLOAD], capture_output=True, text=True, check=True).stdout
        modes = {line.split()[-1]: (line.split()[0], " ".join(line.split()[-3:-1]))
                 for line in listing.splitlines() if line[:1] in "-d"}
        fixed_time = "80-Jan-01 00:00"
        self.assertEqual(modes, {
            "product.json": ("-rw-r--r--", fixed_time),
            "faceplate.jpg": ("-rw-r--r--", fixed_time),
            "Payload/": ("drwxr-xr-x", fixed_time),
            "Payload/Standalone/": ("drwxr-xr-x", fixed_time),
            BUNDLE: ("drwxr-xr-x", fixed_time),
            BUNDLE + "TORVEL": ("-rwxr-xr-x", fixed_time),
            BUNDLE + "torvel-webview-helper": ("-rwxr-xr-x", fixed_time),
            BUNDLE + EXTENSION_FOLDER + "/": ("drwxr-xr-x", fixed_time),
            BUNDLE + EXTENSION_NAME: ("-rwxr-xr-x", fixed_time),
        })

    def test_same_inputs_give_the_same_bytes_whatever_their_times_modes_umask_and_time_zone(self):
        with tempfile.TemporaryDirectory(prefix="torvel-release-") as tmp:
            inputs = os.path.join(tmp, "other checkout")
            os.makedirs(inputs)
            copies = []
            for source, mode, stamp in [(INSTALLER, 0o700, 1_700_000_000), (PROGRAM, 0o750, time.time()),
                                        (HELPER, 0o711, 86_400), (FACEPLATE, 0o600, 1), (EXTENSION, 0o700, 0)]:
                copy = os.path.join(inputs, os.path.basename(source))
                shutil.copyfile(source, copy)
                os.chmod(copy, mode)
                os.utime(copy, (stamp, stamp))
                copies.append(copy)

            result = assemble(tmp, *copies, cwd=inputs, umask=0o077,
                              env={"TZ": "Pacific/Chatham", "PATH": os.environ.get("PATH", "")})
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(read(os.path.join(tmp, "payload.zip")), read(PAYLOAD))
            self.assertEqual(read(os.path.join(tmp, "Quillon Installer")), read(RELEASE))

    def test_bad_inputs_are_refused_and_leave_an_earlier_result_alone(self):
        with tempfile.TemporaryDirectory(prefix="torvel-release-") as tmp:
            earlier = os.path.join(tmp, "Quillon Installer")
            with open(earlier, "wb") as f:
                f.write(b"earlier release")
            missing = os.path.join(tmp, "no such program")
            for name, change, message in [
                ("code of three characters", {"code": "Trv"}, "exactly 4 characters"),
                ("bundle that is no .app", {"bundle": "TORVEL"}, "not a standalone bundle name"),
                ("missing bundle file", {"program": missing}, "not a regular file"),
                ("picture that is no picture", {"faceplate": ASSEMBLER}, "not a JPEG, PNG or GIF picture"),
                ("missing installer", {"installer": missing}, "no installer program"),
                ("bundle folder that is a path", {"extension_folder": "../out"}, "not a folder name"),
            ]:
                with self.subTest(name):
                    result = assemble(tmp, **change)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(message, result.stderr)
                    self.assertEqual(read(earlier), b"earlier release")
                    self.assertEqual(sorted(os.listdir(tmp)), ["Quillon Installer"])


class ReleaseInstall(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="torvel-release-")
        self.home = os.path.join(self.tmp, "home")
        self.prefix = os.path.join(self.tmp, "prefix root")
        self.app = os.path.join(self.prefix, APPS, "TORVEL.app")
        os.makedirs(self.home)

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def run_release(self, *args, file_size_limit=None, size_signal=signal.SIG_DFL):
        def limit():
            signal.signal(signal.SIGXFSZ, size_signal)
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
        result = subprocess.run([RELEASE, *args], capture_output=True, text=True, timeout=scaled(120), cwd=self.tmp,
                                env={"HOME": self.home, "PATH": os.environ.get("PATH", ""), "DISPLAY": NO_DISPLAY}, preexec_fn=limit)
        return result.stdout, result.returncode

    def install(self, **limits):
        return self.run_release("--install", "--standalone", "--prefix", self.prefix, **limits)

    def assert_one_working_copy(self, also=()):
        self.assertEqual(sorted(os.listdir(os.path.join(self.prefix, APPS))), sorted(["TORVEL.app", *also]))
        self.assertEqual(sorted(os.listdir(self.app)), ["TORVEL", EXTENSION_FOLDER, "torvel-webview-helper"])
        self.assertEqual(os.listdir(os.path.join(self.app, EXTENSION_FOLDER)), [os.path.basename(EXTENSION_NAME)])
        for name, source in [("TORVEL", PROGRAM), ("torvel-webview-helper", HELPER), (EXTENSION_NAME, EXTENSION)]:
            installed = os.path.join(self.app, name)
            self.assertEqual(read(installed), read(source), name)
            self.assertTrue(os.access(installed, os.X_OK), name)

    def test_verify_reports_the_product_and_its_bundle(self):
        size = os.path.getsize(PROGRAM) + os.path.getsize(HELPER) + os.path.getsize(EXTENSION)
        out, code = self.run_release("--verify-payload")
        self.assertEqual(out, "payload: archive\n"
                              "product: Torvel (Trvl) version 1.2.0, faceplate yes\n"
                              f"ok Standalone app: TORVEL.app, 3 files, {size} bytes -> "
                              f"{os.path.join(self.home, APPS, 'TORVEL.app')}\n")
        self.assertEqual(code, 0)
        self.assertEqual(os.listdir(self.home), [])

    def test_installing_twice_leaves_exactly_one_working_copy(self):
        line = f"ok Standalone app -> {self.app}\n"
        self.assertEqual(self.install(), (line, 0))
        self.assertEqual(self.install(), (line, 0))
        self.assertEqual(os.listdir(self.prefix), [APPS])
        self.assert_one_working_copy()

    def test_a_disk_that_runs_out_part_way_leaves_the_earlier_copy_untouched(self):
        # A 1 MiB file size limit stops the program file part-way. With the
        # size signal ignored a write fails as on a full disk; with it at its
        # default the installer is killed in the middle of the write.
        limit = 1024 * 1024
        self.assertGreater(os.path.getsize(PROGRAM), limit)
        self.assertEqual(self.install()[1], 0)
        earlier = tree(self.app)

        for name, size_signal in [("write fails", signal.SIG_IGN), ("installer killed", signal.SIG_DFL)]:
            with self.subTest(name):
                out, code = self.install(file_size_limit=limit, size_signal=size_signal)
                left = tree(self.app)
                if size_signal == signal.SIG_IGN:
                    self.assertEqual((out, code), (f"FAILED Standalone app -> {self.app}\n", 1))
                    self.assertEqual(left, earlier)
                    self.assert_one_working_copy()
                else:
                    self.assertEqual(code, -signal.SIGXFSZ)
                    # The partial copy stays hidden beside the old one until the next run clears it.
                    self.assertEqual(left, earlier)
                    self.assert_one_working_copy(also=[".TORVEL.app.installing"])

        self.assertEqual(self.install(), (f"ok Standalone app -> {self.app}\n", 0))
        self.assert_one_working_copy()


if __name__ == "__main__":
    RELEASE, PAYLOAD, ASSEMBLER, INSTALLER, PROGRAM, HELPER, FACEPLATE, EXTENSION = map(os.path.abspath, sys.argv[1:9])
    del sys.argv[1:9]
    unittest.main(verbosity=2)
