"""The installer program as a console tool: exact report lines and exit codes,
the installed tree against unzip, payloads that try to write outside their
bundle or arrive damaged, reinstalling as an ordinary user over read-only
copies and leftovers, and the desktop entry of an installed application.
Usage: test_command_line.py <installer executable>"""
import os
import pwd
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest
import warnings
import zipfile

sys.dont_write_bytecode = True

# Console modes need no display; without DISPLAY the framework would try display
# :0, which may be another test's virtual display that goes away mid-run.
NO_DISPLAY = ":none"

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from time_scale import scaled  # noqa: E402
from install_checks import NOBODY, exec_argv, icon, ordinary_user, read, tree, validation_problems  # noqa: E402
from zip_fixtures import (DOS_FILE, FILE, FOLDER, LINK, binary, damage_entry, good_bundles, lie_about_size,  # noqa: E402
                          product_entries, rename_entry, tiny_png, with_trailer, zip_bytes)

INSTALLER = None
VST3 = "Library/Audio/Plug-Ins/VST3"
AU = "Library/Audio/Plug-Ins/Components"
APPS = "Applications"


class InstallerCase(unittest.TestCase):
    def setUp(self):
        os.umask(0o022)
        self.tmp = tempfile.mkdtemp(prefix="quillon-")
        self.home = os.path.join(self.tmp, "home")
        self.prefix = os.path.join(self.tmp, "prefix root")
        self.as_user = {}
        os.makedirs(self.home)

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def write(self, name, content):
        path = os.path.join(self.tmp, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def payload(self, entries, name="payload.zip"):
        return self.write(name, zip_bytes(entries))

    def run_installer(self, *args, program=None):
        out, _, code = self.run_with_errors(*args, program=program)
        return out, code

    def run_with_errors(self, *args, program=None, home=None, as_user=None):
        """(standard output, standard error, exit code), with HOME set to home
        (self.home unless given) as the given user (self.as_user unless given)."""
        result = subprocess.run([program or INSTALLER, *args], capture_output=True, text=True, timeout=scaled(120),
                                cwd=self.tmp, env={"HOME": self.home if home is None else home,
                                                   "PATH": os.environ.get("PATH", ""), "DISPLAY": NO_DISPLAY},
                                **(self.as_user if as_user is None else as_user))
        return result.stdout, result.stderr, result.returncode

    def under(self, root, folder, name):
        return os.path.join(root, folder, name)

    def snapshot_outside(self):
        """Every path in the temporary folder except what the installer may write."""
        return sorted(os.path.join(d, n) for d, dirs, files in os.walk(self.tmp) for n in dirs + files)


class ConsoleReport(InstallerCase):
    def good(self):
        return self.payload(product_entries() + good_bundles())

    def test_verify_reads_every_bundle(self):
        out, code = self.run_installer("--verify-payload", "--payload-file", self.good())
        self.assertEqual(out,
                         "payload: archive\n"
                         "product: Torvel (Trvl) version 1.2.0, faceplate yes\n"
                         f"ok VST3: Torvel.vst3, 2 files, 70019 bytes -> {self.under(self.home, VST3, 'Torvel.vst3')}\n"
                         f"ok Audio Unit: Torvel.component, 2 files, 5009 bytes -> {self.under(self.home, AU, 'Torvel.component')}\n"
                         f"ok Standalone app: TORVEL.app, 1 files, 3000 bytes -> {self.under(self.home, APPS, 'TORVEL.app')}\n")
        self.assertEqual(code, 0)
        self.assertEqual(os.listdir(self.home), [])

    def test_install_lines_with_and_without_standalone(self):
        payload = self.good()
        vst3 = f"ok VST3 -> {self.under(self.prefix, VST3, 'Torvel.vst3')}\n"
        au = f"ok Audio Unit -> {self.under(self.prefix, AU, 'Torvel.component')}\n"
        app = f"ok Standalone app -> {self.under(self.prefix, APPS, 'TORVEL.app')}\n"

        out, code = self.run_installer("--install", "--payload-file", payload, "--prefix", self.prefix)
        self.assertEqual((out, code), (vst3 + au, 0))
        self.assertFalse(os.path.exists(os.path.join(self.prefix, APPS)))

        out, code = self.run_installer("--standalone", "--prefix", self.prefix, "--install", "--payload-file", payload)
        self.assertEqual((out, code), (vst3 + au + app, 0))
        self.assertEqual(os.listdir(self.home), [])

    def test_failures_report_their_lines_and_codes(self):
        bundles = good_bundles()
        broken_au = [e for e in bundles if "/AU/" not in e[1]] + [
            (FILE, "Payload/AU/Torvel.component/Contents/Info.plist", b"<plist/>\n", 0o644),
            (FILE, "Payload/AU/Torvel.component/../../../escaped.txt", b"x", 0o644)]
        lying = lie_about_size(zip_bytes(product_entries(faceplate=False) + bundles[:2]),
                               "Payload/VST3/Torvel.vst3/Contents/x86_64-linux/Torvel.so", 70100)
        vst3 = self.under(self.home, VST3, "Torvel.vst3")
        cases = [
            ("no product, verify", zip_bytes(bundles), ["--verify-payload"],
             "payload: archive\nerror: no product configuration\n", 3),
            ("no product, install", zip_bytes(bundles), ["--install", "--prefix", self.prefix],
             "error: no product configuration\n", 3),
            ("no bundles", zip_bytes(product_entries()), ["--verify-payload"],
             "payload: archive\nproduct: Torvel (Trvl) version 1.2.0, faceplate yes\n", 4),
            ("lying size", lying, ["--verify-payload"],
             "payload: archive\nproduct: Torvel (Trvl) version 1.2.0, faceplate no\n"
             f"BROKEN VST3: Torvel.vst3, 1 files, 70000 bytes -> {vst3}\n", 4),
            ("one bundle fails", zip_bytes(product_entries() + broken_au), ["--install", "--prefix", self.prefix],
             f"ok VST3 -> {self.under(self.prefix, VST3, 'Torvel.vst3')}\n"
             f"FAILED Audio Unit -> {self.under(self.prefix, AU, 'Torvel.component')}\n", 1),
        ]
        for label, archive, args, expected, expected_code in cases:
            with self.subTest(label):
                path = self.write("case.zip", archive)
                out, code = self.run_installer(*args, "--payload-file", path)
                self.assertEqual((out, code), (expected, expected_code))
        self.assertFalse(os.path.exists(os.path.join(self.tmp, "escaped.txt")))

    def test_payload_appended_to_the_program_is_found_and_never_replaces_a_named_file(self):
        with open(INSTALLER, "rb") as f:
            program = self.write("installer-with-payload",
                                 with_trailer(f.read(), zip_bytes(product_entries() + good_bundles()), b"\0" * 1000))
        os.chmod(program, 0o755)
        out, code = self.run_installer("--verify-payload", program=program)
        self.assertEqual(code, 0)
        self.assertTrue(out.startswith("payload: archive\nproduct: Torvel (Trvl)"))

        not_a_zip = self.write("notes.txt", b"no archive in here\n" * 10)
        missing = os.path.join(self.tmp, "missing.zip")
        for args, expected in [
            (["--verify-payload", "--payload-file", not_a_zip], f"error: no payload in {not_a_zip}\n"),
            (["--install", "--payload-file", missing, "--prefix", self.prefix], f"error: payload file not found: {missing}\n"),
        ]:
            with self.subTest(args[0]):
                self.assertEqual(self.run_installer(*args, program=program), (expected, 3))
        self.assertFalse(os.path.exists(self.prefix))

    def peak_resident_kib(self, *args):
        process = subprocess.Popen([INSTALLER, *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=self.tmp,
                                   env={"HOME": self.home, "PATH": os.environ.get("PATH", ""), "DISPLAY": NO_DISPLAY})
        with process.stdout:
            out = process.stdout.read().decode()
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        return out, process.returncode, usage.ru_maxrss

    def test_a_huge_file_that_is_no_zip_is_refused_from_its_tail(self):
        gib = 1 << 30
        small = self.write("small.bin", b"no zip here\n" * 100)
        _, _, baseline = self.peak_resident_kib("--verify-payload", "--payload-file", small)
        end_record = b"PK\x05\x06" + struct.pack("<HHHHII", 0, 0, 1, 1, gib - 22, 0) + b"\0\0"
        local_header = b"PK\x03\x04"
        cases = {
            "zeros": (b"", b""),
            "an end record claiming a 1 GiB directory": (b"", end_record),
            "a trailer over 1 GiB of zeros": (local_header, struct.pack("<q", gib - 64) + b"VEKPAYv1"
                                              + b"VEKSUMv1" + struct.pack("<q", gib - 64) + b"\0" * 32),
        }
        for label, (head, tail) in cases.items():
            with self.subTest(label):
                path = os.path.join(self.tmp, "huge.bin")
                with open(path, "wb") as f:
                    f.write(head)
                    f.truncate(gib - len(tail))
                    f.seek(gib - len(tail))
                    f.write(tail)
                out, code, peak = self.peak_resident_kib("--verify-payload", "--payload-file", path)
                self.assertEqual((out, code), (f"error: no payload in {path}\n", 3))
                # A whole read would add 1 GiB; the tail scan adds at most a few hundred KiB.
                self.assertLess(peak - baseline, 32 * 1024, f"{peak} KiB against {baseline} KiB")
                os.remove(path)

    def test_names_with_c1_controls_or_line_separators_are_never_listed(self):
        sly = [(FILE, "Payload/VST3/Sly\u009b31m.vst3/Contents/x", b"x", 0o644),
               (FILE, "Payload/AU/Line\u2028Break.component/x", b"x", 0o644),
               (FILE, "Payload/Standalone/Para\u2029.app/x", b"x", 0o644)]
        payload = self.payload(product_entries() + good_bundles() + sly)
        out, code = self.run_installer("--verify-payload", "--payload-file", payload)
        expected, _ = self.run_installer("--verify-payload", "--payload-file", self.good())
        self.assertEqual((out, code), (expected, 0))

    def test_options_are_read_from_the_argument_array(self):
        payload = self.good()
        tricky = os.path.join(self.tmp, "folder --verify-payload with --install in it")
        out, code = self.run_installer("--install", "--prefix", tricky, "--payload-file", payload)
        self.assertEqual(code, 0)
        self.assertEqual(out.splitlines()[0], f"ok VST3 -> {self.under(tricky, VST3, 'Torvel.vst3')}")

        # Verify wins over install; a relative, quoted payload path works from the working folder.
        out, code = self.run_installer("--install", "--verify-payload", "--payload-file", '"payload.zip"')
        self.assertEqual(code, 0)
        self.assertTrue(out.startswith("payload: archive\n"))


class VerifyAndInstallAgree(InstallerCase):
    """For one payload and command line, verify and install give one answer:
    the same bundles refused for the same reason, the same usage problem, the
    same destinations. HOME holds a copy installed before, which neither touches
    when it refuses."""

    APP = "Payload/Standalone/TORVEL.app/"
    HEADER = "payload: archive\nproduct: Torvel (Trvl) version 1.2.0, faceplate yes\n"

    def app_entries(self):
        return [(FILE, self.APP + "TORVEL", binary(13, 3000), 0o755), (FILE, self.APP + "Resources/data", b"data", 0o644)]

    def setUp(self):
        super().setUp()
        self.good = self.payload(product_entries() + self.app_entries(), "good.zip")
        self.assertEqual(self.run_installer("--install", "--standalone", "--payload-file", self.good)[1], 0)
        self.installed = tree(self.home)

    def both(self, payload, extra=(), **run):
        verified = self.run_with_errors("--verify-payload", "--payload-file", payload, *extra, **run)
        installed = self.run_with_errors("--install", "--standalone", "--payload-file", payload, *extra, **run)
        return verified, installed

    def test_a_bundle_refused_by_its_names_is_refused_alike_before_anything_is_written(self):
        long_name = "n" * 246 + ".app"
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")  # zipfile warns of the names written twice
            cases = [
                ("a name twice, two sizes", "TORVEL.app",
                 self.app_entries() + [(FILE, self.APP + "TORVEL", binary(13, 2000), 0o755)]),
                ("a name twice, one size", "TORVEL.app", self.app_entries() + self.app_entries()[:1]),
                ("a name twice, once with backslashes", "TORVEL.app",
                 self.app_entries() + [(DOS_FILE, self.APP.replace("/", "\\") + "TORVEL", binary(13, 3000), 0o755)]),
                ("a folder named twice", "TORVEL.app",
                 [(FOLDER, self.APP + "Resources/", b"", 0o755)] + self.app_entries() + [(FOLDER, self.APP + "Resources/", b"", 0o755)]),
                ("a segment of 300 bytes", "TORVEL.app", self.app_entries() + [(FILE, self.APP + "s" * 300, b"x", 0o644)]),
                ("a folder of 256 bytes", "TORVEL.app", self.app_entries() + [(FILE, self.APP + "f" * 256 + "/x", b"x", 0o644)]),
                ("a bundle name of 250 bytes", long_name, [(FILE, f"Payload/Standalone/{long_name}/TORVEL", b"x", 0o755)]),
            ]
            payloads = [(label, name, self.payload(product_entries() + entries, f"case {n}.zip"))
                        for n, (label, name, entries) in enumerate(cases)]

        for label, name, payload in payloads:
            with self.subTest(label):
                destination = os.path.join(self.home, APPS, name)
                self.assertEqual(self.both(payload), (
                    (self.HEADER + f"BROKEN Standalone app: {name}, 0 files, 0 bytes -> {destination}\n", "", 4),
                    (f"FAILED Standalone app -> {destination}\n", "", 1)))
                self.assertEqual(tree(self.home), self.installed)

    def test_options_it_does_not_know_or_cannot_read_are_refused_alike(self):
        cases = [
            (["--prefx", self.prefix], 'unknown option "--prefx"'),
            (["--prefix=" + self.prefix], f'"--prefix={self.prefix}": the value is the next argument, --prefix FOLDER'),
            (["--prefix"], "--prefix needs a value: --prefix FOLDER"),
            (["--prefix", "--standalone"], "--prefix needs a value: --prefix FOLDER"),
            (["--payload-file", self.good], "--payload-file is given twice"),
            (["elsewhere"], 'unexpected argument "elsewhere"'),
        ]
        for extra, problem in cases:
            with self.subTest(" ".join(extra)):
                verified, installed = self.both(self.good, extra)
                self.assertEqual(verified, installed)
                out, err, code = installed
                self.assertEqual((out, code), ("", 2))
                self.assertTrue(err.startswith(f"error: {problem}\nUsage: "), err)
                self.assertIn("--install [--prefix FOLDER] [--standalone] [--payload-file FILE]\n", err)
                self.assertEqual(tree(self.home), self.installed)
                self.assertFalse(os.path.exists(self.prefix))

    def shared_program(self):
        """The tree made readable to other users, with a copy of the program in it."""
        os.chmod(self.tmp, 0o755)
        program = os.path.join(self.tmp, "Quillon Installer")
        shutil.copy(INSTALLER, program)
        os.chmod(program, 0o755)
        return program

    def test_without_an_absolute_home_both_use_the_accounts_home_or_both_refuse(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to run as accounts whose home is known")
        program = self.shared_program()
        nobody = {"user": NOBODY, "group": NOBODY, "extra_groups": []}
        nobody_home = pwd.getpwuid(NOBODY).pw_dir
        if os.path.exists(nobody_home):
            self.skipTest(f"nobody's home {nobody_home} exists: an install there would write into it")
        destination = os.path.join(nobody_home, APPS, "TORVEL.app")
        for home in ("", "relative/home"):
            with self.subTest(f"HOME={home!r}"):
                self.assertEqual(self.both(self.good, program=program, home=home, as_user=nobody), (
                    (self.HEADER + f"ok Standalone app: TORVEL.app, 2 files, 3004 bytes -> {destination}\n", "", 0),
                    (f"FAILED Standalone app -> {destination}\n"
                     f"error: cannot create the folder {os.path.dirname(destination)}: Permission denied\n", "", 1)))
                self.assertFalse(os.path.exists(os.path.join(self.tmp, "relative")))

        # An account the password database does not know has no home to fall back on.
        unknown = next(uid for uid in range(54321, 60000) if uid not in {p.pw_uid for p in pwd.getpwall()})
        stranger = {"user": unknown, "group": unknown, "extra_groups": []}
        refused = ("", "error: no home folder: HOME is not an absolute path and the password database names none "
                       "for this account; give --install --prefix FOLDER\n", 2)
        self.assertEqual(self.both(self.good, program=program, home="", as_user=stranger), (refused, refused))
        os.makedirs(self.prefix)
        os.chown(self.prefix, unknown, unknown)
        out, err, code = self.run_with_errors("--install", "--standalone", "--prefix", self.prefix, "--payload-file", self.good,
                                              program=program, home="", as_user=stranger)
        self.assertEqual((out, err, code), (f"ok Standalone app -> {self.under(self.prefix, APPS, 'TORVEL.app')}\n", "", 0))
        self.assertEqual(tree(self.home), self.installed)


class InstalledTree(InstallerCase):
    def zipinfo_modes(self, archive):
        modes = {}
        for line in subprocess.run(["zipinfo", archive], capture_output=True, text=True).stdout.splitlines():
            fields = line.split()
            if len(fields) >= 9 and fields[2] == "unx" and fields[0].startswith("-"):
                modes[fields[-1]] = fields[0]
        return modes

    def test_installed_tree_equals_unzip_with_the_same_modes(self):
        archive = self.payload(product_entries() + good_bundles())
        unpacked = os.path.join(self.tmp, "unzipped")
        # unzip warns (status 1) about the backslash names and unpacks them as folders.
        self.assertIn(subprocess.run(["unzip", "-q", archive, "-d", unpacked], stderr=subprocess.DEVNULL).returncode, (0, 1))
        self.assertEqual(self.run_installer("--install", "--standalone", "--prefix", self.prefix,
                                            "--payload-file", archive)[1], 0)

        bundles = [("VST3", VST3, "Torvel.vst3"), ("AU", AU, "Torvel.component"), ("Standalone", APPS, "TORVEL.app")]
        for folder, destination, name in bundles:
            installed = self.under(self.prefix, destination, name)
            diff = subprocess.run(["diff", "-r", os.path.join(unpacked, "Payload", folder, name), installed],
                                  capture_output=True, text=True)
            self.assertEqual(diff.returncode, 0, diff.stdout + diff.stderr)
            self.assertEqual(sorted(os.listdir(os.path.dirname(installed))), [name])

        modes = self.zipinfo_modes(archive)
        self.assertGreaterEqual(len(modes), 5)
        for entry, mode in modes.items():
            if entry.startswith("Payload/"):
                folder, bundle, rest = entry[len("Payload/"):].split("/", 2)
                target = dict((f, d) for f, d, _ in bundles)[folder]
                installed = os.path.join(self.prefix, target, bundle, rest)
                self.assertEqual(stat.filemode(os.stat(installed).st_mode), mode, entry)

    def test_reinstall_replaces_old_copies_and_links(self):
        archive = self.payload(product_entries() + good_bundles())
        old = self.under(self.prefix, VST3, "Torvel.vst3")
        os.makedirs(os.path.join(old, "Contents", "Stale"))
        self.write("stale", b"old")
        shutil.move(os.path.join(self.tmp, "stale"), os.path.join(old, "Contents", "Stale", "old.bin"))
        au = self.under(self.prefix, AU, "Torvel.component")
        os.makedirs(os.path.dirname(au))
        link_target = os.path.join(self.tmp, "elsewhere", "Torvel.component")
        os.symlink(link_target, au)

        out, code = self.run_installer("--install", "--prefix", self.prefix, "--payload-file", archive)
        self.assertEqual(code, 0, out)
        self.assertFalse(os.path.exists(os.path.join(old, "Contents", "Stale")))
        self.assertTrue(os.path.isfile(os.path.join(old, "Contents", "x86_64-linux", "Torvel.so")))
        self.assertFalse(os.path.islink(au))
        self.assertTrue(os.path.isfile(os.path.join(au, "Contents", "Info.plist")))
        self.assertFalse(os.path.exists(os.path.dirname(link_target)))


class UnsafeEntries(InstallerCase):
    """Each payload holds a VST3 bundle with one good file and one entry that
    must not be written; the install fails and the old copy stays whole."""

    def test_unsafe_entries_install_nothing_and_keep_the_old_copy(self):
        bundle = "Payload/VST3/Evil.vst3"
        outside = os.path.join(self.tmp, "outside")
        cases = {
            "dot-dot": [(FILE, f"{bundle}/../../../../escaped.txt", b"x", 0o644)],
            "dot-dot backslash": [(FILE, "Payload\\VST3\\Evil.vst3\\..\\..\\..\\..\\escaped.txt", b"x", 0o644)],
            "two dots in a name": [(FILE, f"{bundle}/Contents/a..b", b"x", 0o644)],
            "home folder": [(FILE, f"{bundle}/~/escaped.txt", b"x", 0o644)],
            "absolute": [(FILE, f"{bundle}/{outside}/escaped.txt", b"x", 0o644)],
            "dot segment": [(FILE, f"{bundle}/./Contents/x", b"x", 0o644)],
            "empty segment": [(FILE, f"{bundle}/Contents//x", b"x", 0o644)],
            "link": [(LINK, f"{bundle}/Contents/out", outside.encode(), 0o777)],
            "write through a link": [(LINK, f"{bundle}/Contents/out", outside.encode(), 0o777),
                                     (FILE, f"{bundle}/Contents/out/escaped.txt", b"x", 0o644)],
            "longer stream than recorded": "lying",
            "name that is not UTF-8": "not utf-8",
        }
        destination = self.under(self.prefix, VST3, "Evil.vst3")
        for label, unsafe in cases.items():
            with self.subTest(label):
                good = [(FILE, f"{bundle}/Contents/good.txt", b"good", 0o644)]
                if unsafe == "lying":
                    archive = lie_about_size(zip_bytes(product_entries() + good + [
                        (FILE, f"{bundle}/Contents/big.bin", b"y" * 5000, 0o644)]), f"{bundle}/Contents/big.bin", 100)
                elif unsafe == "not utf-8":
                    archive = rename_entry(zip_bytes(product_entries() + good + [
                        (FILE, f"{bundle}/Contents/name-xy", b"x", 0o644)]),
                        f"{bundle}/Contents/name-xy", f"{bundle}/Contents/name\xeboa".encode("latin-1"))
                else:
                    archive = zip_bytes(product_entries() + good + unsafe)
                path = self.write("unsafe.zip", archive)
                shutil.rmtree(self.prefix, ignore_errors=True)
                os.makedirs(os.path.join(destination, "Contents"))
                with open(os.path.join(destination, "Contents", "old.txt"), "w") as f:
                    f.write("old copy")
                before = self.snapshot_outside()

                out, code = self.run_installer("--install", "--prefix", self.prefix, "--payload-file", path)
                self.assertEqual((out, code), (f"FAILED VST3 -> {destination}\n", 1))
                self.assertEqual(self.snapshot_outside(), before)
                with open(os.path.join(destination, "Contents", "old.txt")) as f:
                    self.assertEqual(f.read(), "old copy")

    def test_verify_refuses_what_install_refuses(self):
        bundle = "Payload/VST3/Evil.vst3"
        good = [(FILE, f"{bundle}/Contents/good.txt", b"good", 0o644)]
        cases = {
            "a file that is also a folder": zip_bytes(product_entries() + good + [
                (FILE, f"{bundle}/Contents/a", b"file", 0o644), (FILE, f"{bundle}/Contents/a/b", b"below", 0o644)]),
            "a folder that is also a file": zip_bytes(product_entries() + good + [
                (FOLDER, f"{bundle}/Contents/a/", b"", 0o755), (FILE, f"{bundle}/Contents/a", b"file", 0o644)]),
            "an overlong UTF-8 dot": rename_entry(zip_bytes(product_entries() + good + [
                (FILE, f"{bundle}/Contents/xy", b"x", 0o644)]), f"{bundle}/Contents/xy", f"{bundle}/Contents/".encode() + b"\xc0\xae"),
            "a UTF-16 surrogate": rename_entry(zip_bytes(product_entries() + good + [
                (FILE, f"{bundle}/Contents/xyz", b"x", 0o644)]), f"{bundle}/Contents/xyz", f"{bundle}/Contents/".encode() + b"\xed\xa0\x80"),
        }
        destination = self.under(self.prefix, VST3, "Evil.vst3")
        for label, archive in cases.items():
            with self.subTest(label):
                path = self.write("unsafe.zip", archive)
                out, code = self.run_installer("--verify-payload", "--payload-file", path)
                self.assertEqual((out.splitlines()[-1].split(":")[0], code), ("BROKEN VST3", 4))
                out, code = self.run_installer("--install", "--prefix", self.prefix, "--payload-file", path)
                self.assertEqual((out, code), (f"FAILED VST3 -> {destination}\n", 1))
                self.assertFalse(os.path.exists(destination))

    def test_bundle_named_like_a_home_folder_is_refused(self):
        archive = self.payload(product_entries() + [(FILE, "Payload/VST3/~evil.vst3/Contents/x", b"x", 0o644)])
        for args, expected in [
            (["--verify-payload"], f"BROKEN VST3: ~evil.vst3, 0 files, 0 bytes -> {self.under(self.home, VST3, '~evil.vst3')}\n"),
            (["--install", "--prefix", self.prefix], f"FAILED VST3 -> {self.under(self.prefix, VST3, '~evil.vst3')}\n"),
        ]:
            with self.subTest(args[0]):
                before = self.snapshot_outside()
                out, code = self.run_installer(*args, "--payload-file", archive)
                self.assertTrue(out.endswith(expected), out)
                self.assertNotEqual(code, 0)
                written = [p for p in self.snapshot_outside() if p not in before]
                self.assertTrue(all(p.startswith(self.prefix) and "evil" not in p for p in written), written)


class DamagedEntries(InstallerCase):
    """One bit of an entry flipped, its recorded size kept: only the entry's
    checksum shows the damage, in stored and in compressed archives alike."""

    SO = "Payload/VST3/Torvel.vst3/Contents/x86_64-linux/Torvel.so"

    def test_a_damaged_bundle_is_broken_and_never_replaces_the_old_copy(self):
        vst3 = self.under(self.prefix, VST3, "Torvel.vst3")
        au = self.under(self.prefix, AU, "Torvel.component")
        for label, compression in [("stored", zipfile.ZIP_STORED), ("deflated", zipfile.ZIP_DEFLATED)]:
            with self.subTest(label):
                good = zip_bytes(product_entries() + good_bundles()[:5], compression)
                shutil.rmtree(self.prefix, ignore_errors=True)
                self.assertEqual(self.run_installer("--install", "--prefix", self.prefix,
                                                    "--payload-file", self.write("good.zip", good))[1], 0)
                old = tree(vst3)
                damaged = self.write("damaged.zip", damage_entry(good, self.SO))

                out, code = self.run_installer("--verify-payload", "--payload-file", damaged)
                self.assertEqual((out.splitlines()[2:], code),
                                 ([f"BROKEN VST3: Torvel.vst3, 2 files, 70019 bytes -> {self.under(self.home, VST3, 'Torvel.vst3')}",
                                   f"ok Audio Unit: Torvel.component, 2 files, 5009 bytes -> {self.under(self.home, AU, 'Torvel.component')}"], 4))

                out, code = self.run_installer("--install", "--prefix", self.prefix, "--payload-file", damaged)
                self.assertEqual((out, code), (f"FAILED VST3 -> {vst3}\nok Audio Unit -> {au}\n", 1))
                self.assertEqual(tree(vst3), old)
                self.assertEqual(os.listdir(os.path.dirname(vst3)), ["Torvel.vst3"])

    def test_a_damaged_product_configuration_is_no_configuration(self):
        # A flipped bit in a stored name still parses as JSON: "Torvel" becomes another name.
        damaged = damage_entry(zip_bytes(product_entries() + good_bundles(), zipfile.ZIP_STORED), "product.json")
        out, code = self.run_installer("--verify-payload", "--payload-file", self.write("damaged.zip", damaged))
        self.assertEqual((out, code), ("payload: archive\nerror: no product configuration\n", 3))


class OrdinaryUser(InstallerCase):
    """Reinstalling the standalone application as the user who owns it (root,
    who may write anywhere, would hide what goes wrong): a read-only old copy
    and what earlier runs left hidden beside it."""

    def setUp(self):
        super().setUp()
        self.as_user = ordinary_user(self.tmp)
        self.give_to_user(self.home)
        # A copy the user can reach: the build tree may lie in a folder only root may enter
        # (a clone under /root, say).
        self.installer = os.path.join(self.tmp, "Quillon Installer")
        shutil.copy(INSTALLER, self.installer)
        os.chmod(self.installer, 0o755)
        app_only = [e for e in good_bundles() if "/Standalone/" in e[1]]
        self.payload_file = self.payload(product_entries() + app_only)
        self.apps = os.path.join(self.prefix, APPS)
        self.app = os.path.join(self.apps, "TORVEL.app")
        self.program = os.path.join(self.app, "Contents", "MacOS", "TORVEL")
        self.expected = dict((e[1], e[2]) for e in app_only)["Payload/Standalone/TORVEL.app/Contents/MacOS/TORVEL"]

    def give_to_user(self, root):
        for folder, dirs, files in os.walk(root):
            for path in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                if self.as_user:
                    os.lchown(path, NOBODY, NOBODY)

    def make_read_only(self, root):
        for folder, _, files in os.walk(root, topdown=False):
            for path in [os.path.join(folder, n) for n in files] + [folder]:
                os.chmod(path, os.lstat(path).st_mode & ~0o222)

    def leave(self, path, name):
        os.makedirs(os.path.join(path, "Contents"))
        with open(os.path.join(path, "Contents", name), "w") as f:
            f.write("left by an earlier run")
        self.give_to_user(path)
        self.make_read_only(path)

    def install(self):
        return self.run_installer("--install", "--standalone", "--prefix", self.prefix, "--payload-file", self.payload_file,
                                  program=self.installer)

    def assert_new_copy_alone(self):
        self.assertEqual(os.listdir(self.apps), ["TORVEL.app"])
        self.assertEqual(read(self.program), self.expected)
        self.assertEqual([os.path.relpath(os.path.join(d, n), self.app) for d, _, files in os.walk(self.app) for n in files],
                         ["Contents/MacOS/TORVEL"])

    def test_a_read_only_old_copy_is_replaced_whole(self):
        self.assertEqual(self.install()[1], 0)
        self.leave(os.path.join(self.app, "Old"), "only in the old copy")
        self.make_read_only(self.app)

        self.assertEqual(self.install(), (f"ok Standalone app -> {self.app}\n", 0))
        self.assert_new_copy_alone()

    def test_read_only_leftovers_of_earlier_runs_never_block_an_install(self):
        self.assertEqual(self.install()[1], 0)
        self.leave(os.path.join(self.apps, ".TORVEL.app.replaced"), "old copy moved aside")
        self.leave(os.path.join(self.apps, ".TORVEL.app.installing"), "half-built copy")

        self.assertEqual(self.install(), (f"ok Standalone app -> {self.app}\n", 0))
        self.assert_new_copy_alone()

    def test_an_old_copy_that_cannot_be_removed_fails_and_stays_whole(self):
        if not self.as_user:
            self.skipTest("needs root to give the old copy a folder its user cannot change")
        self.assertEqual(self.install()[1], 0)
        locked = os.path.join(self.app, "Contents", "Locked")
        os.makedirs(locked)
        with open(os.path.join(locked, "root's"), "w") as f:
            f.write("not the user's")
        os.chmod(locked, 0o555)
        before = tree(self.app)

        self.assertEqual(self.install(), (f"FAILED Standalone app -> {self.app}\n", 1))
        self.assertEqual(tree(self.app), before)
        self.assertEqual(os.listdir(self.apps), ["TORVEL.app"])


class DesktopEntries(InstallerCase):
    """A standalone application with its program at the top of its bundle gets
    the desktop's menu entry, read here by GLib and desktop-file-validate."""

    PROGRAM = b'#!/bin/sh\necho "started $0"\n'

    def app_payload(self, name="app.zip", program=True, damaged=False):
        app = [(FILE, "Payload/Standalone/TORVEL.app/TORVEL.png", tiny_png(), 0o644)]
        if program:
            app.append((FILE, "Payload/Standalone/TORVEL.app/TORVEL", self.PROGRAM, 0o755))
        archive = zip_bytes(product_entries() + app)
        return self.write(name, damage_entry(archive, "Payload/Standalone/TORVEL.app/TORVEL.png") if damaged else archive)

    def entry(self, root):
        return os.path.join(root, ".local", "share", "applications", "TORVEL.desktop")

    def test_the_entry_is_valid_and_starts_the_installed_program_wherever_it_lies(self):
        payload = self.app_payload()
        for label, root, prefix in [
            ("home folder", self.home, []),
            ("awkward prefix", os.path.join(self.tmp, 'a "quoted" $HOME `date` back\\slash 100% ;&|<>*?#()'), None),
        ]:
            with self.subTest(label):
                prefix = ["--prefix", root] if prefix is None else prefix
                program = os.path.join(root, APPS, "TORVEL.app", "TORVEL")
                out, code = self.run_installer("--install", "--standalone", "--payload-file", payload, *prefix)
                self.assertEqual((out, code), (f"ok Standalone app -> {os.path.dirname(program)}\n", 0))

                entry = self.entry(root)
                self.assertEqual(validation_problems(entry), "")
                self.assertEqual(exec_argv(entry), [program])
                started = subprocess.run(exec_argv(entry), capture_output=True, text=True, timeout=scaled(30))
                self.assertEqual(started.stdout, f"started {program}\n")
                self.assertEqual(icon(entry), program + ".png")
                self.assertEqual(read(icon(entry)), tiny_png())

    def test_the_entry_goes_with_the_bundle(self):
        entry = self.entry(self.prefix)
        applications = os.path.dirname(entry)

        def install(payload):
            return self.run_installer("--install", "--standalone", "--prefix", self.prefix, "--payload-file", payload)

        self.assertEqual(install(self.app_payload("damaged.zip", damaged=True))[1], 1)
        self.assertFalse(os.path.exists(applications) and os.listdir(applications))

        self.assertEqual(install(self.app_payload())[1], 0)
        earlier = tree(applications)
        self.assertEqual(install(self.app_payload("damaged.zip", damaged=True))[1], 1)
        self.assertEqual(tree(applications), earlier)

        # A bundle without a program at its top (shaped for macOS) has nothing for the entry to start.
        self.assertEqual(install(self.app_payload("no program.zip", program=False))[1], 0)
        self.assertEqual(os.listdir(applications), [])

    def test_an_entry_that_cannot_be_written_fails_before_the_old_copy_is_touched(self):
        app = os.path.join(self.prefix, APPS, "TORVEL.app")
        entry = self.entry(self.prefix)
        applications = os.path.dirname(entry)
        newer = self.write("newer.zip", zip_bytes(product_entries() + [
            (FILE, "Payload/Standalone/TORVEL.app/TORVEL", self.PROGRAM + b"# newer\n", 0o755)]))
        install = ["--install", "--standalone", "--prefix", self.prefix, "--payload-file"]
        self.assertEqual(self.run_installer(*install, self.app_payload())[1], 0)

        def folder_in_its_place():
            os.rename(entry, entry + ".saved")
            os.makedirs(entry)
            os.rename(entry + ".saved", os.path.join(entry, "kept"))

        def entries_folder_read_only():
            if not self.as_user:
                self.skipTest("needs root to install as a user whom a read-only folder stops")
            os.chmod(applications, 0o555)

        # A copy of the program the ordinary user can reach (see OrdinaryUser).
        installer = os.path.join(self.tmp, "Quillon Installer")
        shutil.copy(INSTALLER, installer)
        os.chmod(installer, 0o755)
        for label, as_user, block in [("a folder in its place", False, folder_in_its_place),
                                      ("a read-only entries folder", True, entries_folder_read_only)]:
            with self.subTest(label):
                self.as_user = ordinary_user(self.tmp) if as_user else {}
                if self.as_user:
                    for folder, dirs, files in os.walk(self.tmp):
                        for path in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                            os.lchown(path, NOBODY, NOBODY)
                block()
                old_copy, old_entry = tree(app), tree(applications)
                self.assertEqual(self.run_installer(*install, newer, program=installer),
                                 (f"FAILED Standalone app -> {app}\n", 1))
                self.assertEqual(tree(app), old_copy)
                self.assertEqual(tree(applications), old_entry)
                self.assertEqual(os.listdir(os.path.dirname(app)), ["TORVEL.app"])
                self.assertEqual(read(os.path.join(app, "TORVEL")), self.PROGRAM)
                shutil.rmtree(self.prefix)
                self.as_user = {}
                self.assertEqual(self.run_installer(*install, self.app_payload())[1], 0)


class ConcurrentInstalls(InstallerCase):
    """Two installers started at the same moment into one fresh place: each
    that says ok leaves a whole bundle and its desktop entry."""

    ROUNDS = 20

    def test_two_installs_at_once_never_undo_each_other(self):
        program = b"#!/bin/sh\n" + bytes(range(256)) * 8192
        files = {"TORVEL": (program, 0o755), "TORVEL.png": (tiny_png(), 0o644),
                 "Resources/data.bin": (bytes(reversed(program)), 0o644)}
        payload = self.payload(product_entries() + [
            (FILE, f"Payload/Standalone/TORVEL.app/{name}", data, mode) for name, (data, mode) in files.items()])
        env = {"HOME": self.home, "PATH": os.environ.get("PATH", ""), "DISPLAY": NO_DISPLAY}

        for n in range(self.ROUNDS):
            prefix = os.path.join(self.tmp, f"round {n}")
            app = os.path.join(prefix, APPS, "TORVEL.app")
            command = [INSTALLER, "--install", "--standalone", "--prefix", prefix, "--payload-file", payload]
            runs = [subprocess.Popen(command, stdout=subprocess.PIPE, text=True, env=env) for _ in range(2)]
            results = [(run.communicate(timeout=scaled(120))[0], run.returncode) for run in runs]

            ok = (f"ok Standalone app -> {app}\n", 0)
            self.assertIn(ok, results, f"round {n}")
            for name, (data, mode) in files.items():
                path = os.path.join(app, name)
                self.assertEqual(read(path), data, f"round {n}: {name}")
                self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), mode, f"round {n}: {name}")
            self.assertEqual(os.listdir(os.path.dirname(app)), ["TORVEL.app"], f"round {n}")
            entry = os.path.join(prefix, ".local", "share", "applications", "TORVEL.desktop")
            self.assertEqual(os.listdir(os.path.dirname(entry)), ["TORVEL.desktop"], f"round {n}")
            self.assertEqual(exec_argv(entry), [os.path.join(app, "TORVEL")], f"round {n}")


if __name__ == "__main__":
    INSTALLER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
