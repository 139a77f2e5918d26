#!/usr/bin/env python3
"""Checks that a PE file (corvane.dll) carries the dialog templates and a version resource naming
Corvane, by reading its resource directory: type RT_DIALOG (5) must hold the given ids and type
RT_VERSION (16) a version block whose text mentions Corvane, its MIT licence and the version of
CMakeLists.txt's project() (the numbers of the fixed part and the FileVersion text alike)."""
import os
import re
import struct
import sys

RT_DIALOG, RT_VERSION = 5, 16


def sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit("not a PE file")
    count = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional_size
    for i in range(count):
        entry = table + 40 * i
        name = data[entry:entry + 8].rstrip(b"\0").decode()
        vsize, vaddr, rsize, raw = struct.unpack_from("<IIII", data, entry + 8)
        yield name, vaddr, max(vsize, rsize), raw


def resources(data):
    for name, vaddr, size, raw in sections(data):
        if name == ".rsrc":
            return data[raw:raw + size], vaddr
    raise SystemExit("no .rsrc section")


def entries(rsrc, offset):
    named, numbered = struct.unpack_from("<HH", rsrc, offset + 12)
    for i in range(named + numbered):
        ident, target = struct.unpack_from("<II", rsrc, offset + 16 + 8 * i)
        yield ident, target


def leaves(rsrc, offset):
    """Data entries below a directory (languages), as (data rva, size)."""
    for _, target in entries(rsrc, offset):
        if target & 0x80000000:
            yield from leaves(rsrc, target & 0x7FFFFFFF)
        else:
            rva, size = struct.unpack_from("<II", rsrc, target)
            yield rva, size


def main():
    path, wanted = sys.argv[1], [int(x) for x in sys.argv[2:]]
    data = open(path, "rb").read()
    rsrc, base = resources(data)
    dialogs, version_text = set(), b""
    for type_id, target in entries(rsrc, 0):
        if not target & 0x80000000:
            continue
        if type_id == RT_DIALOG:
            dialogs = {ident for ident, _ in entries(rsrc, target & 0x7FFFFFFF)}
        elif type_id == RT_VERSION:
            for rva, size in leaves(rsrc, target & 0x7FFFFFFF):
                version_text += rsrc[rva - base:rva - base + size]
    missing = [w for w in wanted if w not in dialogs]
    print("dialog templates:", " ".join(str(d) for d in sorted(dialogs)))
    if missing:
        raise SystemExit("FAIL: missing dialog templates " + " ".join(map(str, missing)))
    if "Corvane".encode("utf-16-le") not in version_text:
        raise SystemExit("FAIL: no version resource naming Corvane")
    if "MIT License".encode("utf-16-le") not in version_text:
        raise SystemExit("FAIL: the version resource's copyright does not name the MIT licence")
    cmake = open(os.path.join(os.path.dirname(__file__), "..", "CMakeLists.txt")).read()
    version = re.search(r"project\(Corvane VERSION ([0-9]+)\.([0-9]+)\.([0-9]+)", cmake).groups()
    text = ".".join(version) + ".0"
    if text.encode("utf-16-le") not in version_text:
        raise SystemExit("FAIL: the version resource does not say version " + text)
    major, minor, patch = (int(v) for v in version)
    fixed = version_text.find(struct.pack("<I", 0xFEEF04BD))
    if fixed < 0:
        raise SystemExit("FAIL: the version resource has no fixed part")
    ms, ls = struct.unpack_from("<II", version_text, fixed + 8)
    if (ms >> 16, ms & 0xFFFF, ls >> 16) != (major, minor, patch):
        raise SystemExit("FAIL: the version resource's numbers are %d.%d.%d, not %s" %
                         (ms >> 16, ms & 0xFFFF, ls >> 16, text))
    print("ok: every dialog template and a version resource naming Corvane", text, "are in", path)


if __name__ == "__main__":
    main()
