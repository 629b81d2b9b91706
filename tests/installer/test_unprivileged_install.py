"""Installing as an unprivileged user (nobody, when the tests run as root) into
places the user may write into and search but not read: an Applications
folder of mode 0333, one reached through a link to the prefix, and one that
is itself a link. Every install and reinstall there succeeds and leaves the
new copy alone; where the install lock cannot be taken, the run says why and
leaves the old copy as it was.
Usage: test_unprivileged_install.py <installer executable>
Exits 77 (skipped) when run as root and no unprivileged user can be used."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
NO_DISPLAY = ":none"

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from time_scale import scaled  # noqa: E402
from install_checks import NOBODY, read, tree  # noqa: E402
from zip_fixtures import FILE, product_entries, tiny_png, zip_bytes  # noqa: E402

INSTALLER = None
APPS = "Applications"
PROGRAM = b'#!/bin/sh\necho "started $0"\n'
WRITE_ONLY = 0o333


def user_arguments():
    """subprocess arguments that run as the unprivileged user: nobody under
    root, the caller otherwise; None when root cannot become nobody."""
    if os.geteuid() != 0:
        return {}
    arguments = {"user": NOBODY, "group": NOBODY, "extra_groups": []}
    try:
        ran = subprocess.run(["id", "-u"], capture_output=True, text=True, timeout=scaled(30), **arguments)
    except (OSError, subprocess.SubprocessError):
        return None
    return arguments if ran.returncode == 0 and ran.stdout.strip() == str(NOBODY) else None


AS_USER = None


class WriteOnlyFolders(unittest.TestCase):
    def setUp(self):
        os.umask(0o022)
        self.tmp = tempfile.mkdtemp(prefix="quillon-unprivileged-")
        os.chmod(self.tmp, 0o755)
        self.program = os.path.join(self.tmp, "Quillon Installer")
        shutil.copy(INSTALLER, self.program)
        os.chmod(self.program, 0o755)
        self.home = self.own(os.path.join(self.tmp, "home"))
        self.payloads = {}
        for version in ("# 1", "# 2"):
            self.payloads[version] = os.path.join(self.tmp, f"app {version}.zip")
            with open(self.payloads[version], "wb") as f:
                f.write(zip_bytes(product_entries() + [
                    (FILE, "Payload/Standalone/TORVEL.app/TORVEL", PROGRAM + version.encode() + b"\n", 0o755),
                    (FILE, "Payload/Standalone/TORVEL.app/TORVEL.png", tiny_png(), 0o644)]))

    def tearDown(self):
        for folder, dirs, _ in os.walk(self.tmp):
            for name in dirs:
                path = os.path.join(folder, name)
                if not os.path.islink(path):
                    os.chmod(path, 0o755)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def own(self, folder, mode=0o755):
        """A folder of the user's own with the given mode."""
        os.makedirs(folder, exist_ok=True)
        if AS_USER:
            os.chown(folder, NOBODY, NOBODY)
        os.chmod(folder, mode)
        return folder

    def install(self, prefix, version="# 1"):
        result = subprocess.run([self.program, "--install", "--standalone", "--prefix", prefix,
                                 "--payload-file", self.payloads[version]],
                                capture_output=True, text=True, timeout=scaled(120), cwd=self.tmp,
                                env={"HOME": self.home, "PATH": os.environ.get("PATH", ""), "DISPLAY": NO_DISPLAY},
                                **AS_USER)
        return result.stdout + result.stderr, result.returncode

    def names(self, folder):
        """Every name in a folder, read even when only its owner's write and search bits are set."""
        mode = os.stat(folder).st_mode
        os.chmod(folder, mode | 0o500)
        try:
            return sorted(os.listdir(folder))
        finally:
            os.chmod(folder, mode)

    def assert_installed(self, applications, version):
        self.assertEqual(self.names(applications), ["TORVEL.app"])
        self.assertEqual(read(os.path.join(applications, "TORVEL.app", "TORVEL")), PROGRAM + version.encode() + b"\n")

    def test_installs_and_reinstalls_into_a_write_only_folder_directly_or_through_links(self):
        elsewhere = self.own(os.path.join(self.tmp, "elsewhere"))
        linked_prefix = os.path.join(self.tmp, "link to a prefix")
        os.symlink(self.own(os.path.join(self.tmp, "real prefix")), linked_prefix)
        self.own(os.path.join(self.tmp, "real prefix", APPS), WRITE_ONLY)
        linked_apps = self.own(os.path.join(self.tmp, "prefix with a linked folder"))
        os.symlink(self.own(os.path.join(elsewhere, "apps"), WRITE_ONLY), os.path.join(linked_apps, APPS))

        cases = [
            ("a write-only Applications folder", self.own(os.path.join(self.tmp, "prefix")), True),
            ("a link to a prefix whose Applications folder is write-only", linked_prefix, False),
            ("an Applications folder that is a link to a write-only one", linked_apps, False),
        ]
        for label, prefix, make_apps in cases:
            with self.subTest(label):
                applications = os.path.join(prefix, APPS)
                if make_apps:
                    self.own(applications, WRITE_ONLY)
                line = f"ok Standalone app -> {os.path.join(applications, 'TORVEL.app')}\n"
                for version in ("# 1", "# 2"):
                    self.assertEqual(self.install(prefix, version), (line, 0))
                    self.assert_installed(applications, version)
                self.assertEqual(os.stat(os.path.realpath(applications)).st_mode & 0o777, WRITE_ONLY)
                self.assertEqual(os.listdir(os.path.join(prefix, ".local", "share", "applications")), ["TORVEL.desktop"])

    def test_a_lock_that_cannot_be_taken_fails_saying_why_and_keeps_the_old_copy(self):
        prefix = self.own(os.path.join(self.tmp, "prefix"))
        applications = self.own(os.path.join(prefix, APPS), WRITE_ONLY)
        app = os.path.join(applications, "TORVEL.app")
        self.assertEqual(self.install(prefix)[1], 0)
        lock = os.path.join(applications, ".TORVEL.app.lock")
        os.symlink(os.path.join(self.tmp, "somewhere else"), lock)
        earlier = tree(app)

        self.assertEqual(self.install(prefix, "# 2"), (
            f"FAILED Standalone app -> {app}\n"
            f"error: cannot take the install lock {lock}: a link is in its place\n", 1))
        self.assertEqual(tree(app), earlier)
        self.assertEqual(self.names(applications), [".TORVEL.app.lock", "TORVEL.app"])
        self.assertFalse(os.path.lexists(os.path.join(self.tmp, "somewhere else")))


if __name__ == "__main__":
    INSTALLER = os.path.abspath(sys.argv.pop(1))
    AS_USER = user_arguments()
    if AS_USER is None:
        print("skipped: running as root, and the unprivileged user nobody cannot be used")
        sys.exit(77)
    unittest.main(verbosity=2)
