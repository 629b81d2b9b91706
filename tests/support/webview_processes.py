"""The web view's processes of a running TORVEL program, and the descriptors they hold:
the helper (a child of the program), WebKit's web and network processes (children of
the helper), which of their sockets lead where, and what one inherited from another.
Linux on x86-64 only; reads /proc and asks `ss` (iproute2) about Unix sockets.

    sys.path.insert(0, "<source>/tests/support")
    from webview_processes import HELPER, WEB, child_named, sockets_connected
    helper = child_named(program_pid, HELPER)
    web = child_named(helper, WEB)
    event_sockets = sockets_connected(web, program_pid)
"""
import ctypes
import os
import subprocess

# The processes' command names, as the system shortens them to 15 characters.
HELPER, WEB, NETWORK = "torvel-webview-", "WebKitWebProces", "WebKitNetworkPr"
SYS_KCMP, KCMP_FILE = 312, 0  # x86-64
_libc = ctypes.CDLL(None, use_errno=True)


def children(pid):
    """{child pid: its command name} of a process, the living ones (no zombies)."""
    listed = subprocess.run(["pgrep", "-P", str(pid), "--runstates", "R,S,D,T"], capture_output=True,
                            text=True).stdout.split()
    found = {}
    for child in map(int, listed):
        try:
            with open(f"/proc/{child}/comm") as comm:
                found[child] = comm.read().strip()
        except OSError:
            pass
    return found


def web_process(program):
    """The web process of the program's helper now, or None."""
    helper = child_named(program, HELPER)
    return child_named(helper, WEB) if helper else None


def child_named(pid, name):
    """The first living child of pid with that command name, or None."""
    return next((child for child, comm in children(pid).items() if comm == name), None)


def socket_inodes(pid):
    """The inodes of the sockets pid holds."""
    inodes = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(int(target[8:-1]))
    return inodes


def unix_sockets():
    """{socket inode: (its peer's inode, bytes waiting in it unread)} of every Unix socket."""
    listed = subprocess.run(["ss", "-xaH"], capture_output=True, text=True, check=True).stdout
    sockets = {}
    for line in listed.splitlines():
        fields = line.split()
        try:
            sockets[int(fields[-3])] = (int(fields[-1]), int(fields[2]))
        except (IndexError, ValueError):
            pass
    return sockets


def sockets_connected(pid, other):
    """The sockets of pid whose other end the process other holds."""
    theirs, sockets = socket_inodes(other), unix_sockets()
    return [inode for inode in socket_inodes(pid) if inode in sockets and sockets[inode][0] in theirs]


def inherited(parent, child):
    """The descriptors from 3 up that child holds under the same number as parent, open on
    the very same file (kcmp): what it inherited from parent and both still hold."""
    shared = []
    for fd in sorted(set(map(int, os.listdir(f"/proc/{child}/fd"))) & set(map(int, os.listdir(f"/proc/{parent}/fd")))):
        if fd > 2 and _libc.syscall(SYS_KCMP, parent, child, KCMP_FILE, fd, fd) == 0:
            try:
                shared.append(f"{fd} ({os.readlink(f'/proc/{child}/fd/{fd}')})")
            except OSError:
                pass
    return shared
