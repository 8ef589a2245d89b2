#!/usr/bin/env python3
"""Measures the ASCII85 and CCITT fax decoders' throughput beside peers run
in the same session.

Builds the libraries in Release mode (into build-bench/, or --build DIR),
compiles bench/decoder_bench.cpp against them, and decodes:

- page content as ReportLab stores it, ASCII85 over Flate (text-like content
  from tests/support/flatedata.py, compressed by Python's zlib), and the
  ASCII85 layer alone. The peer is Python's base64.a85decode followed by
  zlib.decompress on the same bytes; the ratio is our time over theirs
  (below 1.0: we are faster).
- a few scanned pages (made-up A4 pages of text at 200 dots per inch) coded
  by libtiff's tiffcp in Group 4 and Group 3 (one-dimensional and mixed).
  Python has no fax decoder, so the peer is tiffcp decoding the same TIFF
  file to an uncompressed one. Its time includes starting the program and
  writing the output, so for pages this size the ratio favours us somewhat;
  our own rate is given in megapixels per second as well.

    bench/decoder_bench.py [--size MB] [--pages N] [--repeats N] [--build DIR] [--jobs N]

Nothing here is a test: the figures are for reading, not for asserting.
"""

import argparse
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
sys.path.insert(0, os.path.join(ROOT, "tests", "stream"))

from fax_images import coded_strip, pack, write_plain_tiff  # noqa: E402
from flate_bench import build  # noqa: E402
from flatedata import text_like  # noqa: E402


def best_of(repeats, work):
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
    return best


def ours(harness, *args):
    out = subprocess.run([harness] + [str(a) for a in args], check=True, capture_output=True,
                         text=True).stdout.split()
    return int(out[0]), float(out[1])


def scanned_page(width, height, seed):
    """A page of text lines: glyph-sized blobs of stems and bars in words,
    with margins and paragraph gaps, as a 200 dpi scan of a letter shows."""
    state = seed

    def rand(n):
        nonlocal state
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        return (state >> 8) % n

    rows = [bytearray(b"0" * width) for _ in range(height)]
    y = 120
    while y + 30 < height - 120:
        if rand(9) == 0:
            y += 30
            continue
        x = 150
        right = width - 150 - rand(300)
        while x < right:
            for _ in range(2 + rand(8)):
                w = 9 + rand(8)
                stem = rand(w - 3)
                for dy in range(22):
                    row = rows[y + dy]
                    row[x + stem:x + stem + 3] = b"111"
                    if dy in (0, 1, 10, 11, 20, 21) and rand(2):
                        row[x:x + w] = b"1" * w
                x += w + 2
            x += 12 + rand(6)
        y += 34
    return [[c == 0x31 for c in row] for row in rows]


def a85_rows(args, harness, work):
    text = text_like(int(args.size * (1 << 20)), seed=31)
    z = zlib.compress(text, 6)
    a85 = base64.a85encode(z, wrapcol=75) + b"~>"
    path = os.path.join(work, "content.a85")
    with open(path, "wb") as f:
        f.write(a85)
    results = []
    produced, mine = ours(harness, "a85flate", path, args.repeats)
    theirs = best_of(args.repeats, lambda: zlib.decompress(base64.a85decode(a85, adobe=True)))
    results.append(("ASCII85 over Flate", len(a85), produced, mine, theirs))
    produced, mine = ours(harness, "a85", path, args.repeats)
    theirs = best_of(args.repeats, lambda: base64.a85decode(a85, adobe=True))
    results.append(("ASCII85 alone", len(a85), produced, mine, theirs))
    print("%-24s %8s %8s %10s %10s %7s" % ("content", "in KB", "out KB", "ours MB/s",
                                          "peer MB/s", "ratio"))
    for name, size, produced, mine, theirs in results:
        print("%-24s %8d %8d %10.1f %10.1f %7.3f" % (name, size // 1024, produced // 1024,
                                                   produced / mine / 1e6,
                                                   produced / theirs / 1e6, mine / theirs))


def fax_rows(args, harness, work):
    tiffcp = shutil.which("tiffcp")
    if tiffcp is None:
        print("fax pages skipped: tiffcp not installed (Debian package libtiff-tools)")
        return
    width, height = 1728, 2292
    codings = [("Group 4", "g4", -1), ("Group 3 1D", "g3:1d", 0), ("Group 3 2D", "g3:2d", 4)]
    print()
    print("%-24s %8s %10s %10s %10s %7s" % ("scanned pages", "in KB", "ours Mpx/s",
                                           "ours ms", "tiffcp ms", "ratio"))
    for label, option, k in codings:
        mine_total = theirs_total = 0.0
        coded_total = pixels = 0
        for page in range(args.pages):
            plain = os.path.join(work, "page%d.tif" % page)
            write_plain_tiff(plain, width, height, pack(scanned_page(width, height, 7 + page)))
            coded = os.path.join(work, "page%d-%s.tif" % (page, option.replace(":", "-")))
            strip = coded_strip(tiffcp, plain, coded, option, height)
            path = coded + ".strip"
            with open(path, "wb") as f:
                f.write(strip)
            produced, mine = ours(harness, "ccitt", path, args.repeats, k, width, 0, 1)
            if produced != height * width // 8:
                raise SystemExit("%s page %d decoded to %d bytes" % (label, page, produced))
            out = os.path.join(work, "decoded.tif")
            theirs = best_of(args.repeats, lambda: subprocess.run(
                [tiffcp, "-c", "none", coded, out], check=True))
            mine_total += mine
            theirs_total += theirs
            coded_total += len(strip)
            pixels += width * height
        print("%-24s %8d %10.1f %10.2f %10.2f %7.3f" % (
            "%s, %d pages" % (label, args.pages), coded_total // 1024, pixels / mine_total / 1e6,
            mine_total * 1e3, theirs_total * 1e3, mine_total / theirs_total))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--size", type=float, default=4, help="megabytes of page content")
    parser.add_argument("--pages", type=int, default=3, help="scanned pages per coding")
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()

    harness = build(args.build, args.jobs, "decoder_bench")
    with tempfile.TemporaryDirectory() as work:
        a85_rows(args, harness, work)
        fax_rows(args, harness, work)


if __name__ == "__main__":
    main()
