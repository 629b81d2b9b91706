#!/usr/bin/env python3
"""Assembles the release installer: a copy of the installer program with the
product's payload appended and marked by the trailer the installer looks for.

The payload is a zip archive holding "product.json" and the product's picture
"faceplate.jpg" at its root and one standalone bundle folder under
"Payload/Standalone/": NAME.app holds the program NAME, the files it needs
beside it or, with --folder-file, in folders of their own inside it, and, with
--icon, the application's icon NAME.png, which the installer's desktop entry
shows. Every stored detail is
fixed (entry order, times, modes, compression), so the same inputs give the
same bytes on any machine, whatever the files' own times, modes, the umask or
the time zone.

Behind the archive come its length (8 bytes, little-endian), the magic
"VEKPAYv1" and the file's digest record (installer/PayloadTrailer.h): the
magic "VEKSUMv1", how many bytes the digest covers (8 bytes little-endian:
everything before the record, the installer program included) and the
SHA-256 of those bytes. The installer refuses an appended archive without the
record and installs nothing from a file that does not match it.

Usage: assemble_release.py --installer FILE --name NAME --code CODE
           --version VERSION [--faceplate PICTURE] [--icon PNG] --bundle NAME.app
           [--folder-file FOLDER FILE]... --payload-out ZIP --out FILE BUNDLE_FILE...
"""
import argparse
import hashlib
import io
import json
import os
import stat
import struct
import sys
import tempfile
import zipfile

MAGIC = b"VEKPAYv1"
DIGEST_MAGIC = b"VEKSUMv1"
END_RECORD = b"PK\x05\x06"
END_RECORD_SIZE = 22
STORED_TIME = (1980, 1, 1, 0, 0, 0)  # the earliest time a zip can store
COMPRESS_LEVEL = 9
FILE_MODE, PROGRAM_MODE, FOLDER_MODE = 0o644, 0o755, 0o755
UNIX = 3
# The picture formats the installer's framework decodes, by their first bytes.
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PICTURE_SIGNATURES = (b"\xff\xd8\xff", PNG_SIGNATURE, b"GIF87a", b"GIF89a")


class ReleaseError(Exception):
    pass


def entry(name, mode, kind):
    info = zipfile.ZipInfo(name, date_time=STORED_TIME)
    info.create_system = UNIX
    if kind == stat.S_IFDIR:
        info.external_attr = ((stat.S_IFDIR | mode) << 16) | 0x10  # 0x10: the MS-DOS folder flag
        info.compress_type = zipfile.ZIP_STORED
    else:
        info.external_attr = (stat.S_IFREG | mode) << 16
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def product_json(name, code, version):
    if not name:
        raise ReleaseError("the product name is empty")
    if len(code) != 4:
        raise ReleaseError(f"the product code must have exactly 4 characters: {code!r}")
    if not version:
        raise ReleaseError("the product version is empty")
    return (json.dumps({"name": name, "code": code, "version": version}, indent=2) + "\n").encode()


def faceplate_picture(path):
    """The picture's bytes, stored as "faceplate.jpg" whatever its format."""
    if path is None:
        return None
    if not os.path.isfile(path) or os.path.islink(path):
        raise ReleaseError(f"not a regular file: {path}")
    with open(path, "rb") as f:
        picture = f.read()
    if not picture.startswith(PICTURE_SIGNATURES):
        raise ReleaseError(f"not a JPEG, PNG or GIF picture: {path}")
    return picture


def icon_file(path, bundle):
    """The icon as the bundle holds it: (NAME.png, path), or None."""
    if path is None:
        return None
    if not os.path.isfile(path) or os.path.islink(path):
        raise ReleaseError(f"not a regular file: {path}")
    with open(path, "rb") as f:
        if not f.read(len(PNG_SIGNATURE)) == PNG_SIGNATURE:
            raise ReleaseError(f"not a PNG picture: {path}")
    return (bundle[:-len(".app")] + ".png", path)


def bundle_files(paths, folder_files=(), icon=None):
    """(name inside the bundle, path, mode), in name order: each of paths at the
    bundle's top, each (folder, path) of folder_files in that folder. Only the
    execute bit of a file's own mode is kept: a program is stored 0755, anything
    else 0644; the icon is stored 0644 under its name in the bundle."""
    files = {}
    if icon is not None:
        files[icon[0]] = (icon[1], FILE_MODE)
    for folder, path in [("", path) for path in paths] + list(folder_files):
        if folder and (folder in (".", "..") or "/" in folder or "\\" in folder):
            raise ReleaseError(f"not a folder name: {folder!r}")
        if not os.path.isfile(path) or os.path.islink(path):
            raise ReleaseError(f"not a regular file: {path}")
        name = (folder + "/" if folder else "") + os.path.basename(path)
        if name in files:
            raise ReleaseError(f"two bundle files named {name}")
        executable = os.stat(path).st_mode & 0o111
        files[name] = (path, PROGRAM_MODE if executable else FILE_MODE)
    return [(name, *files[name]) for name in sorted(files)]


def payload_zip(product, faceplate, bundle, files):
    if not bundle.endswith(".app") or bundle == ".app" or "/" in bundle or ".." in bundle:
        raise ReleaseError(f"not a standalone bundle name: {bundle!r}")

    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        archive.writestr(entry("product.json", FILE_MODE, stat.S_IFREG), product, compresslevel=COMPRESS_LEVEL)
        if faceplate is not None:
            archive.writestr(entry("faceplate.jpg", FILE_MODE, stat.S_IFREG), faceplate, compresslevel=COMPRESS_LEVEL)
        for folder in ("Payload/", "Payload/Standalone/", f"Payload/Standalone/{bundle}/"):
            archive.writestr(entry(folder, FOLDER_MODE, stat.S_IFDIR), b"")
        folders_written = set()
        for name, path, mode in files:
            folder = name.rpartition("/")[0]
            if folder and folder not in folders_written:
                archive.writestr(entry(f"Payload/Standalone/{bundle}/{folder}/", FOLDER_MODE, stat.S_IFDIR), b"")
                folders_written.add(folder)
            with open(path, "rb") as source:
                archive.writestr(entry(f"Payload/Standalone/{bundle}/{name}", mode, stat.S_IFREG), source.read(),
                                 compresslevel=COMPRESS_LEVEL)
    return buffer.getvalue()


def release(carrier, archive):
    """The carrier with the archive appended, then its length, the magic and
    the digest record of everything before the record."""
    # zipfile writes no archive comment, so the end record is the last 22 bytes.
    if not archive[-END_RECORD_SIZE:].startswith(END_RECORD):
        raise ReleaseError("the payload zip does not end with its end record")
    covered = carrier + archive + struct.pack("<q", len(archive)) + MAGIC
    return covered + DIGEST_MAGIC + struct.pack("<q", len(covered)) + hashlib.sha256(covered).digest()


def write_atomically(path, data, mode):
    """A failed run never leaves a half-written file where the result belongs."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".assembling-")
    try:
        with os.fdopen(handle, "wb") as out:
            out.write(data)
        os.chmod(temporary, mode)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main(argv):
    parser = argparse.ArgumentParser(description="Appends the product's payload to a copy of the installer.")
    parser.add_argument("--installer", required=True, help="the installer program to copy")
    parser.add_argument("--name", required=True)
    parser.add_argument("--code", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--faceplate", help="the product's picture for the installer's window")
    parser.add_argument("--icon", help="the application's icon, a PNG picture")
    parser.add_argument("--bundle", required=True, help="the standalone bundle folder's name, ending in .app")
    parser.add_argument("--folder-file", nargs=2, action="append", default=[], metavar=("FOLDER", "FILE"),
                        help="a file of the standalone bundle kept in a folder of that name inside it")
    parser.add_argument("--payload-out", required=True, help="where to keep the payload zip")
    parser.add_argument("--out", required=True, help="the release installer to write")
    parser.add_argument("files", nargs="+", help="the files of the standalone bundle")
    args = parser.parse_args(argv)

    try:
        if not os.path.isfile(args.installer):
            raise ReleaseError(f"no installer program at {args.installer}")
        with open(args.installer, "rb") as f:
            carrier = f.read()

        archive = payload_zip(product_json(args.name, args.code, args.version), faceplate_picture(args.faceplate),
                              args.bundle, bundle_files(args.files, args.folder_file, icon_file(args.icon, args.bundle)))
        write_atomically(args.payload_out, archive, FILE_MODE)
        write_atomically(args.out, release(carrier, archive), PROGRAM_MODE)
    except (ReleaseError, OSError) as error:
        print(f"assemble_release: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
