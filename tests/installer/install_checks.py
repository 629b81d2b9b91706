"""What the installer tests look at after an install: a tree with what shows
whether it was touched, the desktop entry as the desktop reads it (with GLib,
the library GNOME's menus read entries with, and desktop-file-validate, not
with the installer's own code), and an ordinary user to install as.

As a program: install_checks.py desktop-program ENTRY prints the one program
the entry's Exec starts, after checking the entry is valid (exit 1 if not)."""
import hashlib
import os
import subprocess
import sys

import gi

gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402

GROUP = "Desktop Entry"
NOBODY = 65534


def read(path):
    with open(path, "rb") as f:
        return f.read()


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


def validation_problems(entry):
    """desktop-file-validate's complaints (errors, warnings and hints); empty when there are none."""
    result = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
    return (result.stdout + result.stderr).strip() or ("" if result.returncode == 0 else f"status {result.returncode}")


def _key(entry, key):
    keys = GLib.KeyFile()
    keys.load_from_file(entry, GLib.KeyFileFlags.NONE)
    return keys.get_string(GROUP, key)


def exec_argv(entry):
    """The command the entry's Exec starts, read as GLib does when it launches
    one: the value's string escapes, then the field codes ("%%" is the only one
    a program's path may hold), then the quoting."""
    command = _key(entry, "Exec").replace("%%", "\0")
    if "%" in command:
        raise ValueError(f"a field code in {command!r}")
    parsed, argv = GLib.shell_parse_argv(command.replace("\0", "%"))
    return argv


def icon(entry):
    return _key(entry, "Icon")


def ordinary_user(folder):
    """subprocess arguments that run a program as an unprivileged user who owns
    folder, when the tests run as root (as CI does); none otherwise."""
    if os.geteuid() != 0:
        return {}
    os.chown(folder, NOBODY, NOBODY)
    return {"user": NOBODY, "group": NOBODY, "extra_groups": []}


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "desktop-program":
        sys.exit("usage: install_checks.py desktop-program ENTRY")
    problems = validation_problems(sys.argv[2])
    argv = exec_argv(sys.argv[2]) if not problems else []
    if problems or len(argv) != 1:
        sys.exit(f"{sys.argv[2]}: {problems or f'Exec starts {argv!r}, not one program'}")
    print(argv[0])
