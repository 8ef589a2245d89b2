#!/usr/bin/env python3
"""Makes the fax-coded images that CCITTFaxStreamTest decodes: known bitmaps
written as uncompressed TIFF files, coded by libtiff's tiffcp in Group 4 and
in Group 3 (one-dimensional and mixed, with and without fill bits), and the
coded strip taken out of each TIFF file.

    fax_images.py DIRECTORY

Writes into DIRECTORY the bitmaps (NAME.bits: packed rows, 1 for black, each
row starting on a byte), the strips (NAME-CODING.strip) and cases.txt, one
line per decoding to try:

    STRIP BITMAP K ENDOFLINE ENCODEDBYTEALIGN COLUMNS ROWS ENDOFBLOCK BLACKIS1

Exits with status 77 and the reason on standard output when tiffcp is
missing."""

import os
import shutil
import struct
import subprocess
import sys


def bitmap_patterns(width, height):
    """Shapes a scanned page has: text-like strokes, frames, lines at every
    slope, noise, white and black rows."""
    seed = 12345

    def noise():
        nonlocal seed
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        return (seed >> 16) & 1

    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if y < 3:
                black = False
            elif y in (10, 11):
                black = True
            elif 20 <= y < 40 and 10 <= x < 60:
                black = (x // 3 + y // 2) % 2 == 0
            elif 20 <= y < 60 and 80 <= x < 140:
                black = x in (80, 139) or y in (20, 59)
            elif 60 <= y < 80 and x > 150:
                black = noise() == 1
            else:
                black = x == (y * 2) % width or x == width - 1 - y or x == 0
            row.append(black)
        rows.append(row)
    return rows


def bitmap_long_runs(width, height):
    """Runs longer than the largest make-up code, so that one run takes
    several codes."""
    rows = []
    for y in range(height):
        cut = (y * 2741) % width
        rows.append([(x < cut) == (y % 2 == 0) for x in range(width)])
    return rows


def pack(rows):
    out = bytearray()
    for row in rows:
        for i in range(0, len(row), 8):
            byte = 0
            for bit, black in enumerate(row[i:i + 8]):
                if black:
                    byte |= 0x80 >> bit
            out.append(byte)
    return bytes(out)


def write_plain_tiff(path, width, height, data):
    """A one-strip, uncompressed, little-endian bilevel TIFF file in which 1
    is black."""
    tags = [(256, 4, width), (257, 4, height), (258, 3, 1), (259, 3, 1), (262, 3, 0),
            (273, 4, 0), (277, 3, 1), (278, 4, height), (279, 4, len(data)), (284, 3, 1)]
    ifd_offset = 8
    data_offset = ifd_offset + 2 + 12 * len(tags) + 4
    out = bytearray(b"II*\0" + struct.pack("<I", ifd_offset))
    out += struct.pack("<H", len(tags))
    for tag, kind, value in tags:
        if tag == 273:
            value = data_offset
        packed = struct.pack("<H", value) + b"\0\0" if kind == 3 else struct.pack("<I", value)
        out += struct.pack("<HHI", tag, kind, 1) + packed
    out += struct.pack("<I", 0) + data
    with open(path, "wb") as f:
        f.write(out)


def read_tiff_tags(data):
    """The tags of the first directory of a TIFF file as {tag: [values]}."""
    order = "<" if data[:2] == b"II" else ">"
    (ifd,) = struct.unpack(order + "I", data[4:8])
    (count,) = struct.unpack(order + "H", data[ifd:ifd + 2])
    sizes = {1: "B", 3: "H", 4: "I"}
    tags = {}
    for i in range(count):
        entry = data[ifd + 2 + 12 * i:ifd + 14 + 12 * i]
        tag, kind, n = struct.unpack(order + "HHI", entry[:8])
        if kind not in sizes:
            continue
        width = struct.calcsize(sizes[kind])
        raw = entry[8:12]
        if width * n > 4:
            (where,) = struct.unpack(order + "I", raw)
            raw = data[where:where + width * n]
        tags[tag] = list(struct.unpack(order + sizes[kind] * n, raw[:width * n]))
    return tags


def coded_strip(tiffcp, plain, coded, option, height):
    subprocess.run([tiffcp, "-c", option, "-r", str(height), plain, coded], check=True)
    with open(coded, "rb") as f:
        data = f.read()
    tags = read_tiff_tags(data)
    if len(tags[273]) != 1 or tags.get(266, [1])[0] != 1 or tags[262][0] != 0:
        raise SystemExit("tiffcp wrote %s in an unexpected layout: %r" % (coded, tags))
    start, length = tags[273][0], tags[279][0]
    return data[start:start + length]


# (coding name, tiffcp option, [(K, EndOfLine, EncodedByteAlign, EndOfBlock)])
CODINGS = [
    ("g4", "g4", [(-1, 0, 0, 1), (-1, 0, 0, 0)]),
    ("g3-1d", "g3:1d", [(0, 1, 0, 1), (0, 1, 0, 0), (0, 0, 0, 1)]),
    ("g3-1d-fill", "g3:1d:fill", [(0, 1, 0, 1), (0, 1, 1, 1), (0, 1, 0, 0), (0, 1, 1, 0)]),
    ("g3-2d", "g3:2d", [(4, 1, 0, 1), (1, 1, 0, 0)]),
    ("g3-2d-fill", "g3:2d:fill", [(4, 1, 0, 1), (4, 1, 1, 1), (2, 1, 0, 0)]),
]

IMAGES = [
    ("patterns", 203, 97, bitmap_patterns),
    ("long-runs", 6000, 8, bitmap_long_runs),
    ("wide", 70001, 3, bitmap_long_runs),
]


def main():
    out = sys.argv[1]
    tiffcp = shutil.which("tiffcp")
    if tiffcp is None:
        print("tiffcp not installed (Debian package libtiff-tools)")
        return 77
    lines = []
    for name, width, height, make in IMAGES:
        bits = pack(make(width, height))
        bitmap = os.path.join(out, name + ".bits")
        with open(bitmap, "wb") as f:
            f.write(bits)
        plain = os.path.join(out, name + ".tif")
        write_plain_tiff(plain, width, height, bits)
        for coding, option, decodings in CODINGS:
            strip = os.path.join(out, "%s-%s.strip" % (name, coding))
            with open(strip, "wb") as f:
                f.write(coded_strip(tiffcp, plain, strip + ".tif", option, height))
            for number, (k, eol, align, eob) in enumerate(decodings):
                rows = 0 if eob else height
                black_is_1 = number % 2
                lines.append("%s %s %d %d %d %d %d %d %d" % (
                    strip, bitmap, k, eol, align, width, rows, eob, black_is_1))
    with open(os.path.join(out, "cases.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
