"""What the installer tests look at after an install: a tree with what shows
whether it was touched, and an ordinary user to install as."""
import hashlib
import os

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


def ordinary_user(folder):
    """subprocess arguments that run a program as an unprivileged user who owns
    folder, when the tests run as root (as CI does); none otherwise."""
    if os.geteuid() != 0:
        return {}
    os.chown(folder, NOBODY, NOBODY)
    return {"user": NOBODY, "group": NOBODY, "extra_groups": []}

