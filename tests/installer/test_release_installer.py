"""The release installer, the file a user downloads: the installer program
unchanged with Torvel's payload appended, assembled to the same bytes from the
same inputs, verified and installed from the command line with the desktop's
entry for the program, installed twice, installed onto a disk that runs out
part-way, and downloaded with a bit flipped (in a bundle's file, or in the
program part).
Usage: test_release_installer.py RELEASE_INSTALLER PAYLOAD_ZIP ASSEMBLER INSTALLER PROGRAM HELPER FACEPLATE
    EXTENSION ICON"""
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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from install_checks import exec_argv, icon, read, tree, validation_problems  # noqa: E402
from zip_fixtures import damage_entry, digest_record, with_trailer  # noqa: E402

RELEASE = PAYLOAD = ASSEMBLER = INSTALLER = PROGRAM = HELPER = FACEPLATE = EXTENSION = ICON = None
# The web process extension lives in a folder of its own inside the bundle.
EXTENSION_FOLDER = "torvel-webview-extension"
EXTENSION_NAME = EXTENSION_FOLDER + "/libtorvel-webview-events.so"
MAGIC = b"VEKPAYv1"
BUNDLE = "Payload/Standalone/TORVEL.app/"
APPS = "Applications"
ENTRY = ".local/share/applications/TORVEL.desktop"


def assemble(out_folder, installer=None, program=None, helper=None, faceplate=None, extension=None, icon=None,
             code="Trvl", bundle="TORVEL.app", extension_folder=EXTENSION_FOLDER, **run):
    installer, program, helper, faceplate = installer or INSTALLER, program or PROGRAM, helper or HELPER, faceplate or FACEPLATE
    extension, icon = extension or EXTENSION, icon or ICON
    command = [sys.executable, ASSEMBLER, "--installer", installer, "--name", "Torvel", "--code", code,
               "--version", "1.2.0", "--faceplate", faceplate, "--icon", icon, "--bundle", bundle,
               "--folder-file", extension_folder, extension,
               "--payload-out", os.path.join(out_folder, "payload.zip"),
               "--out", os.path.join(out_folder, "Quillon Installer"), program, helper]
    return subprocess.run(command, capture_output=True, text=True, timeout=scaled(120), **run)


class ReleaseLayout(unittest.TestCase):
    def test_the_installer_program_is_unchanged_and_carries_the_payload_behind_it(self):
        release, carrier, payload = read(RELEASE), read(INSTALLER), read(PAYLOAD)
        marked = carrier + payload + struct.pack("<q", len(payload)) + MAGIC
        self.assertEqual(release, marked + digest_record(marked))
        self.assertTrue(os.stat(RELEASE).st_mode & 0o111)

    def test_payload_holds_the_product_its_picture_and_one_standalone_bundle_with_execute_bits(self):
        with zipfile.ZipFile(PAYLOAD) as archive:
            self.assertEqual(archive.namelist(), ["product.json", "faceplate.jpg", "Payload/", "Payload/Standalone/", BUNDLE,
                                                  BUNDLE + "TORVEL", BUNDLE + "TORVEL.png", BUNDLE + EXTENSION_FOLDER + "/",
                                                  BUNDLE + EXTENSION_NAME,
                                                  BUNDLE + "torvel-webview-helper"])
            self.assertEqual(json.loads(archive.read("product.json")),
                             {"name": "Torvel", "code": "Trvl", "version": "1.2.0"})
            self.assertEqual(archive.read("faceplate.jpg"), read(FACEPLATE))
            self.assertEqual(archive.read(BUNDLE + "TORVEL"), read(PROGRAM))
            self.assertEqual(archive.read(BUNDLE + "torvel-webview-helper"), read(HELPER))
            self.assertEqual(archive.read(BUNDLE + EXTENSION_NAME), read(EXTENSION))
            self.assertEqual(archive.read(BUNDLE + "TORVEL.png"), read(ICON))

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
            BUNDLE + "TORVEL.png": ("-rw-r--r--", fixed_time),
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
                                        (HELPER, 0o711, 86_400), (FACEPLATE, 0o600, 1), (EXTENSION, 0o700, 0),
                                        (ICON, 0o755, 2)]:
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
                ("icon that is no PNG", {"icon": FACEPLATE}, "not a PNG picture"),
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
        self.entry = os.path.join(self.prefix, ENTRY)
        os.makedirs(self.home)

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def run_release(self, *args, file_size_limit=None, size_signal=signal.SIG_DFL, release=None, timeout=120):
        def limit():
            signal.signal(signal.SIGXFSZ, size_signal)
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
        result = subprocess.run([release or RELEASE, *args], capture_output=True, text=True, timeout=scaled(timeout),
                                cwd=self.tmp, env={"HOME": self.home, "PATH": os.environ.get("PATH", ""), "DISPLAY": NO_DISPLAY},
                                preexec_fn=limit)
        return result.stdout, result.returncode

    def install(self, **options):
        return self.run_release("--install", "--standalone", "--prefix", self.prefix, **options)

    def assert_one_working_copy(self, also=()):
        self.assertEqual(sorted(os.listdir(os.path.join(self.prefix, APPS))), sorted(["TORVEL.app", *also]))
        self.assertEqual(sorted(os.listdir(self.app)), ["TORVEL", "TORVEL.png", EXTENSION_FOLDER, "torvel-webview-helper"])
        self.assertEqual(os.listdir(os.path.join(self.app, EXTENSION_FOLDER)), [os.path.basename(EXTENSION_NAME)])
        self.assertEqual(read(os.path.join(self.app, "TORVEL.png")), read(ICON))
        for name, source in [("TORVEL", PROGRAM), ("torvel-webview-helper", HELPER), (EXTENSION_NAME, EXTENSION)]:
            installed = os.path.join(self.app, name)
            self.assertEqual(read(installed), read(source), name)
            self.assertTrue(os.access(installed, os.X_OK), name)

    def test_verify_reports_the_product_and_its_bundle(self):
        size = sum(map(os.path.getsize, (PROGRAM, HELPER, EXTENSION, ICON)))
        out, code = self.run_release("--verify-payload")
        self.assertEqual(out, "payload: archive\n"
                              "product: Torvel (Trvl) version 1.2.0, faceplate yes\n"
                              f"ok Standalone app: TORVEL.app, 4 files, {size} bytes -> "
                              f"{os.path.join(self.home, APPS, 'TORVEL.app')}\n")
        self.assertEqual(code, 0)
        self.assertEqual(os.listdir(self.home), [])

    def test_installing_twice_leaves_exactly_one_working_copy(self):
        line = f"ok Standalone app -> {self.app}\n"
        self.assertEqual(self.install(), (line, 0))
        self.assertEqual(self.install(), (line, 0))
        self.assertEqual(sorted(os.listdir(self.prefix)), [".local", APPS])
        self.assert_one_working_copy()

    def test_the_desktop_entry_is_valid_and_names_the_installed_program_and_icon(self):
        self.assertEqual(self.install()[1], 0)
        self.assertEqual(os.listdir(os.path.dirname(self.entry)), ["TORVEL.desktop"])
        self.assertEqual(validation_problems(self.entry), "")
        self.assertEqual(exec_argv(self.entry), [os.path.join(self.app, "TORVEL")])
        self.assertEqual(icon(self.entry), os.path.join(self.app, "TORVEL.png"))

    def test_a_bit_flipped_in_the_download_is_broken_and_keeps_the_installed_copy(self):
        self.assertEqual(self.install()[1], 0)
        earlier, earlier_entry = tree(self.app), tree(os.path.dirname(self.entry))
        damaged = os.path.join(self.tmp, "Quillon Installer")
        with open(damaged, "wb") as f:
            f.write(with_trailer(read(INSTALLER), damage_entry(read(PAYLOAD), BUNDLE + "TORVEL")))
        os.chmod(damaged, 0o755)
        self.assertEqual(os.path.getsize(damaged), os.path.getsize(RELEASE))

        out, code = self.run_release("--verify-payload", release=damaged)
        self.assertEqual((out.splitlines()[-1].split(":")[0], code), ("BROKEN Standalone app", 4))
        self.assertEqual(self.install(release=damaged), (f"FAILED Standalone app -> {self.app}\n", 1))
        self.assertEqual(tree(self.app), earlier)
        self.assertEqual(tree(os.path.dirname(self.entry)), earlier_entry)
        self.assert_one_working_copy()

    def test_no_bit_flip_across_the_program_part_installs(self):
        """The damaged program itself run, verifying and installing: its text
        "Applications" made "Appmications" would install the bundle elsewhere,
        and a flip anywhere else in it may crash it, but none installs."""
        self.assertEqual(self.install()[1], 0)
        earlier = tree(self.prefix)
        release, program_end = read(RELEASE), os.path.getsize(INSTALLER)
        text = release.index(b"Applications", 0, program_end)
        samples = 24
        places = [(text + 3, 0)] + [(program_end * i // samples + 97 * i, i % 8) for i in range(samples)]
        damaged = os.path.join(self.tmp, "Quillon Installer")
        misplaced = os.path.join(self.prefix, "Appmications")

        for at, bit in places:
            with self.subTest(byte=at, bit=bit):
                changed = bytearray(release)
                changed[at] ^= 1 << bit
                with open(damaged, "wb") as f:
                    f.write(changed)
                os.chmod(damaged, 0o755)
                for args in (["--verify-payload"], ["--install", "--standalone", "--prefix", self.prefix]):
                    try:
                        out, code = self.run_release(*args, release=damaged, timeout=30)
                    except (OSError, subprocess.TimeoutExpired):
                        out, code = "", None  # not even started, or stuck: nothing installed either way
                    self.assertNotEqual(code, 0, out)
                    self.assertFalse([line for line in out.splitlines() if line.startswith("ok ")], out)
                    if at == text + 3:
                        self.assertEqual(out.splitlines()[-1].split(" -> ")[-1],
                                         os.path.join(self.prefix if "--install" in args else self.home,
                                                      "Appmications", "TORVEL.app"))
                self.assertEqual(tree(self.prefix), earlier)
                self.assertFalse(os.path.exists(misplaced))
                self.assertEqual(os.listdir(self.home), [])

    def test_a_release_without_its_digest_record_has_no_payload(self):
        self.assertEqual(self.install()[1], 0)
        earlier = tree(self.prefix)
        bare = os.path.join(self.tmp, "Quillon Installer")
        with open(bare, "wb") as f:
            f.write(with_trailer(read(INSTALLER), read(PAYLOAD), record=False))
        os.chmod(bare, 0o755)

        self.assertEqual(self.run_release("--verify-payload", release=bare),
                         ("payload: folder\nerror: no product configuration\n", 3))
        self.assertEqual(self.install(release=bare), ("error: no product configuration\n", 3))
        self.assertEqual(tree(self.prefix), earlier)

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
                    # The partial copy and the lock the run held stay hidden beside
                    # the old one until the next run clears them.
                    self.assertEqual(left, earlier)
                    self.assert_one_working_copy(also=[".TORVEL.app.installing", ".TORVEL.app.lock"])

        self.assertEqual(self.install(), (f"ok Standalone app -> {self.app}\n", 0))
        self.assert_one_working_copy()


if __name__ == "__main__":
    RELEASE, PAYLOAD, ASSEMBLER, INSTALLER, PROGRAM, HELPER, FACEPLATE, EXTENSION, ICON = map(os.path.abspath, sys.argv[1:10])
    del sys.argv[1:10]
    unittest.main(verbosity=2)
