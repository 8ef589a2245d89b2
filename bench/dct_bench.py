#!/usr/bin/env python3
"""Measures the DCT decoder's throughput beside djpeg.

Builds the libraries in Release mode (into build-bench/, or --build DIR),
compiles bench/dct_bench.cpp against them, and encodes a picture of a few
megapixels (smooth gradients, edges and noise) with cjpeg in several forms.
For each it prints the decoder's rate in megapixels per second, read one
getNextChar per byte as the converter's sample readers do, and djpeg's on
the same file in the same run (replicating upsampling, integer
transform, output to /dev/null), and the ratio of our time to djpeg's (1.0 =
as fast, 2.0 = twice as slow). djpeg's time is that of a whole run less the
run of an 8 x 8 image, so that the start of the process does not count. The
best of REPEATS passes counts on both sides.

    bench/dct_bench.py [--width W] [--height H] [--repeats N] [--build DIR] [--jobs N]

Needs cjpeg and djpeg (Debian package libjpeg-turbo-progs). Nothing here is
a test: the figures are for reading, not for asserting.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from flate_bench import build  # noqa: E402


def picture(width, height):
    """A PPM of gradients, hard-edged tiles and a little noise."""
    rows = []
    noise = 12345
    for y in range(height):
        row = bytearray(3 * width)
        for x in range(width):
            noise = (noise * 1103515245 + 12345) & 0xFFFFFFFF
            n = (noise >> 16) % 24
            edge = ((x // 37) + (y // 29)) % 3 == 0
            row[3 * x] = (x * 255 // width + n) % 256
            row[3 * x + 1] = 230 if edge else y * 255 // height
            row[3 * x + 2] = ((x + y) // 4 + n) % 256
        rows.append(bytes(row))
    return b"P6\n%d %d\n255\n" % (width, height) + b"".join(rows)


def djpeg_seconds(djpeg, path, repeats):
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        subprocess.run([djpeg, "-nosmooth", "-dct", "int", "-outfile", os.devnull, path],
                       check=True)
        best = min(best, time.perf_counter() - start)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--width", type=int, default=2048)
    parser.add_argument("--height", type=int, default=1536)
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()

    cjpeg, djpeg = shutil.which("cjpeg"), shutil.which("djpeg")
    if not cjpeg or not djpeg:
        sys.exit("cjpeg and djpeg are needed (Debian package libjpeg-turbo-progs)")
    harness = build(args.build, args.jobs, "dct_bench")
    samples = [
        ("colour 4:2:0, quality 85", ["-sample", "2x2", "-quality", "85"]),
        ("colour 4:4:4, quality 95", ["-sample", "1x1", "-quality", "95"]),
        ("colour 4:2:0, restarts", ["-sample", "2x2", "-quality", "85", "-restart", "1"]),
        ("grey, quality 85", ["-grayscale", "-quality", "85"]),
    ]
    megapixels = args.width * args.height / 1e6
    print("%-28s %7s %10s %11s %7s" % ("sample", "KB", "ours MP/s", "djpeg MP/s", "ratio"))
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "in.ppm")
        with open(source, "wb") as f:
            f.write(picture(args.width, args.height))
        tiny = os.path.join(work, "tiny.jpg")
        with open(os.path.join(work, "tiny.ppm"), "wb") as f:
            f.write(b"P6\n8 8\n255\n" + bytes(192))
        subprocess.run([cjpeg, "-outfile", tiny, os.path.join(work, "tiny.ppm")], check=True)
        start_up = djpeg_seconds(djpeg, tiny, args.repeats)
        for name, options in samples:
            path = os.path.join(work, "sample.jpg")
            subprocess.run([cjpeg] + options + ["-outfile", path, source], check=True)
            out = subprocess.run([harness, path, str(args.repeats)], check=True,
                                 capture_output=True, text=True).stdout.split()
            ours = float(out[1])
            theirs = max(djpeg_seconds(djpeg, path, args.repeats) - start_up, 1e-6)
            print("%-28s %7d %10.1f %11.1f %7.2f" % (
                name, os.path.getsize(path) // 1024, megapixels / ours, megapixels / theirs,
                ours / theirs))


if __name__ == "__main__":
    main()
