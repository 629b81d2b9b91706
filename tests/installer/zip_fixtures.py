"""Payload fixtures for the installer tests, built with Python's zipfile so the
archives come from an independent zip writer."""
import hashlib
import json
import struct
import zipfile
import zlib

MAGIC = b"VEKPAYv1"
DIGEST_MAGIC = b"VEKSUMv1"
PRODUCT = {"name": "Torvel", "code": "Trvl", "version": "1.2.0", "target": "mix bus"}

FILE, FOLDER, LINK, DOS_FILE = "file", "folder", "link", "dos-file"


def tiny_png():
    """A 1 x 1 picture; the installer recognises images by their bytes."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    pixels = zlib.compress(b"\x00\xc0\x80\x40")
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")


def product_entries(product=PRODUCT, faceplate=True):
    entries = [(FILE, "product.json", json.dumps(product).encode(), 0o644)]
    if faceplate:
        entries.append((FILE, "faceplate.jpg", tiny_png(), 0o644))
    return entries


def binary(seed, size):
    """Bytes that compress a little, so deflate does real work."""
    return bytes((i * seed + (i >> 7)) & 0xFF for i in range(size))


def good_bundles():
    return [
        (FOLDER, "Payload/VST3/Torvel.vst3/", b"", 0o755),
        (FILE, "Payload/VST3/Torvel.vst3/Contents/x86_64-linux/Torvel.so", binary(7, 70000), 0o755),
        (DOS_FILE, "Payload\\VST3\\Torvel.vst3\\Contents\\Resources\\moduleinfo.json", b'{"Name": "Torvel"}\n', 0o644),
        (FILE, "Payload/AU/Torvel.component/Contents/MacOS/Torvel", binary(11, 5000), 0o755),
        (FILE, "Payload/AU/Torvel.component/Contents/Info.plist", b"<plist/>\n", 0o644),
        (FILE, "Payload/Standalone/TORVEL.app/Contents/MacOS/TORVEL", binary(13, 3000), 0o755),
    ]


def zip_bytes(entries, compression=zipfile.ZIP_DEFLATED):
    """entries: (kind, name, data, mode). Names are stored exactly as given;
    files are compressed with the given method, folders always stored."""
    import io
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for kind, name, data, mode in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 2, 3, 4, 6))
            info.create_system = 3
            if kind == FOLDER:
                info.external_attr = ((0o040000 | mode) << 16) | 0x10
            elif kind == LINK:
                info.external_attr = (0o120000 | mode) << 16
            elif kind == DOS_FILE:
                info.create_system = 0
                info.external_attr = 0
            else:
                info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_STORED if kind == FOLDER else compression
            archive.writestr(info, data)
    return buffer.getvalue()


def lie_about_size(archive, name, recorded_size):
    """Rewrites an entry's recorded uncompressed size in both of its headers."""
    encoded = name.encode()
    data = bytearray(archive)
    position = 0
    patched = 0
    while True:
        central = data.find(b"PK\x01\x02", position)
        if central < 0:
            break
        name_length = struct.unpack_from("<H", data, central + 28)[0]
        if bytes(data[central + 46:central + 46 + name_length]) == encoded:
            struct.pack_into("<I", data, central + 24, recorded_size)
            local = struct.unpack_from("<I", data, central + 42)[0]
            struct.pack_into("<I", data, local + 22, recorded_size)
            patched += 1
        position = central + 4
    assert patched == 1, name
    return bytes(data)


def entry_content(archive, name):
    """(offset, length, method, uncompressed size) of an entry's stored bytes."""
    encoded = name.encode()
    position = 0
    while True:
        central = archive.find(b"PK\x01\x02", position)
        assert central >= 0, name
        method, _, compressed, size, name_length = struct.unpack_from("<H4xIIIH", archive, central + 10)
        if archive[central + 46:central + 46 + name_length] == encoded:
            local = struct.unpack_from("<I", archive, central + 42)[0]
            local_name, local_extra = struct.unpack_from("<HH", archive, local + 26)
            return local + 30 + local_name + local_extra, compressed, method, size
        position = central + 4


def damage_entry(archive, name):
    """The archive with one bit of the entry's stored bytes flipped, chosen so
    that the content still comes out at its recorded size: only its checksum
    tells. A stored entry changes in its middle byte; in a compressed one the
    first bit from the middle on whose flip still inflates to the whole size."""
    start, length, method, size = entry_content(archive, name)
    data = bytearray(archive)
    original = bytes(data[start:start + length])
    for bit in range(length // 2 * 8, length * 8):
        changed = bytearray(original)
        changed[bit // 8] ^= 1 << (bit % 8)
        if method == zipfile.ZIP_DEFLATED:
            try:
                inflater = zlib.decompressobj(-15)
                content = inflater.decompress(bytes(changed)) + inflater.flush()
            except zlib.error:
                continue
            if len(content) != size or zlib.decompress(original, -15) == content:
                continue
        data[start:start + length] = changed
        return bytes(data)
    raise AssertionError(f"no bit of {name} keeps its size when flipped")


def rename_entry(archive, name, stored_bytes):
    """Replaces an entry's stored name (same length) in both of its headers, for
    names zipfile would not write, such as bytes that are not UTF-8."""
    encoded = name.encode()
    assert len(stored_bytes) == len(encoded)
    data = bytes(archive)
    assert data.count(encoded) == 2, name
    return data.replace(encoded, stored_bytes)


def digest_record(covered):
    """The record that follows the covered bytes: everything before it in the
    file, the carrier program included."""
    return DIGEST_MAGIC + struct.pack("<q", len(covered)) + hashlib.sha256(covered).digest()


def with_trailer(carrier, archive, after=b"", record=True):
    """A carrier file with the archive appended and marked by the trailer and,
    unless asked not to, the digest record of everything before it."""
    marked = carrier + archive + struct.pack("<q", len(archive)) + MAGIC
    return marked + (digest_record(marked) if record else b"") + after
