#!/usr/bin/env python3
"""Measures the PNG writer's throughput and compressed size beside Python's
zlib.

Builds the libraries in Release mode (into build-bench/, or --build DIR),
compiles bench/png_bench.cpp against them, and writes PNG files of a few
megapixels of scanned and photographic samples (tests/support/pngreader.py),
as the image extraction hands them over: RGB rows, and a scanned page also as
a mask. For each sample it prints our rate in megapixels per second for the
whole file (filters, deflate, chunks), zlib.compress at level 6 on the same
filtered rows (taken from our file) in the same run, the ratio of our time to
zlib's (1.0 = as fast as zlib alone, which does no filtering), and the
compressed sizes and their ratio (1.0 = as small as zlib's). The best of
REPEATS passes counts on both sides.

    bench/png_bench.py [--megapixels N] [--repeats N] [--build DIR] [--jobs N]

Nothing here is a test: the figures are for reading, not for asserting.
"""

import argparse
import math
import os
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
sys.path.insert(0, HERE)

from flate_bench import build  # noqa: E402
from pngreader import photo_like, scan_like, screen_like  # noqa: E402

def idat_of(png):
    """The joined data chunks of a PNG file."""
    out, at = bytearray(), 8
    while at < len(png):
        n = int.from_bytes(png[at:at + 4], "big")
        if png[at + 4:at + 8] == b"IDAT":
            out += png[at + 8:at + 8 + n]
        at += 12 + n
    return bytes(out)


def as_mask(rgb, width, height):
    """One bit per pixel, 0 where the pixel is dark, rows padded to a byte."""
    out = bytearray()
    for y in range(height):
        row = rgb[3 * width * y:3 * width * (y + 1)]
        for x0 in range(0, width, 8):
            b = 0
            for k in range(8):
                x = x0 + k
                b = b << 1 | (1 if x >= width or row[3 * x] >= 128 else 0)
            out.append(b)
    return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--megapixels", type=float, default=2, help="pixels per sample")
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()

    harness = build(args.build, args.jobs, "png_bench")
    # A page in portrait proportions: 1 : sqrt(2).
    height = int(math.sqrt(args.megapixels * 1e6 * math.sqrt(2)))
    width = int(height / math.sqrt(2))
    scan = scan_like(width, height)
    samples = [
        ("scanned page (1-bit grey)", "rgb", scan),
        ("scanned page as a mask", "mask", as_mask(scan, width, height)),
        ("photographic (RGB)", "rgb", photo_like(width, height)),
        ("chart (RGB)", "rgb", screen_like(width, height)),
    ]
    print("%d x %d pixels per sample" % (width, height))
    print("%-27s %8s %9s %6s %9s %9s %6s" % ("sample", "ours MP/s", "zlib MP/s", "time",
                                             "ours KB", "zlib KB", "size"))
    with tempfile.TemporaryDirectory() as work:
        for name, kind, pixels in samples:
            source = os.path.join(work, "pixels")
            target = os.path.join(work, "out.png")
            with open(source, "wb") as f:
                f.write(pixels)
            out = subprocess.run([harness, kind, str(width), str(height), source,
                                  str(args.repeats), target],
                                 check=True, capture_output=True, text=True).stdout.split()
            count, ours = int(out[0]), float(out[1])
            with open(target, "rb") as f:
                idat = idat_of(f.read())
            rows = zlib.decompress(idat)
            theirs = float("inf")
            for _ in range(args.repeats):
                start = time.perf_counter()
                reference = zlib.compress(rows, 6)
                theirs = min(theirs, time.perf_counter() - start)
            print("%-27s %8.1f %9.1f %6.2f %9d %9d %6.3f" % (
                name, count / ours / 1e6, count / theirs / 1e6, ours / theirs,
                len(idat) // 1024, len(reference) // 1024, len(idat) / len(reference)))


if __name__ == "__main__":
    main()
