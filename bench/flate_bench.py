#!/usr/bin/env python3
"""Measures the Flate decoder's throughput beside Python's zlib.

Builds the libraries in Release mode (into build-bench/, or --build DIR),
compiles bench/flate_bench.cpp against them, and decodes a few megabytes of
text-like and image-like content (tests/support/flatedata.py) compressed by
Python's zlib at several levels, with and without a PNG predictor. For each
sample it prints our decoder's rate and zlib.decompress's rate on the same
bytes in the same run, and the ratio of our time to zlib's (1.0 = as fast,
2.0 = twice as slow). The best of REPEATS passes counts on both sides.

    bench/flate_bench.py [--size MB] [--repeats N] [--build DIR] [--jobs N]

Nothing here is a test: the figures are for reading, not for asserting.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))

from flatedata import image_like, text_like  # noqa: E402

LIBRARIES = ["stream", "pdf", "crypto", "base", "content", "fonts", "html"]


def build(build_dir, jobs, harness_name="flate_bench"):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(jobs)] +
                   sum((["--target", "skrivel_" + lib] for lib in LIBRARIES), []),
                   check=True, stdout=subprocess.DEVNULL)
    harness = os.path.join(build_dir, harness_name)
    archives = [os.path.join(build_dir, lib, "libskrivel_%s.a" % lib) for lib in LIBRARIES]
    subprocess.run([os.environ.get("CXX", "c++"), "-std=c++17", "-O2", "-I", ROOT,
                    os.path.join(HERE, harness_name + ".cpp"), "-o", harness,
                    "-Wl,--start-group"] + archives + ["-Wl,--end-group"], check=True)
    return harness


def png_up_rows(data, row_bytes):
    """The data as PNG rows with the up filter, as image writers store them."""
    out = bytearray()
    previous = bytes(row_bytes)
    for i in range(0, len(data) - row_bytes + 1, row_bytes):
        row = data[i:i + row_bytes]
        out.append(2)
        out += bytes((row[k] - previous[k]) & 0xFF for k in range(row_bytes))
        previous = row
    return bytes(out)


def zlib_seconds(z, repeats):
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        zlib.decompress(z)
        best = min(best, time.perf_counter() - start)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--size", type=float, default=4, help="megabytes per sample")
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()

    harness = build(args.build, args.jobs)
    n = int(args.size * (1 << 20))
    text = text_like(n, seed=21)
    image = image_like(n, seed=22)
    width = 640 * 3
    samples = [
        ("text, level 6", text, 6, None),
        ("text, level 9", text, 9, None),
        ("text, level 1", text, 1, None),
        ("image, level 6", image, 6, None),
        ("image, level 1", image, 1, None),
        ("image, PNG up rows, level 6", png_up_rows(image, width), 6, (12, 640, 3, 8)),
    ]
    print("%-30s %9s %9s %10s %10s %7s" % ("sample", "in KB", "out KB", "ours MB/s",
                                          "zlib MB/s", "ratio"))
    with tempfile.TemporaryDirectory() as work:
        for name, raw, level, predictor in samples:
            z = zlib.compress(raw, level)
            path = os.path.join(work, "sample.z")
            with open(path, "wb") as f:
                f.write(z)
            cmd = [harness, path, str(args.repeats)]
            if predictor:
                cmd += [str(v) for v in predictor]
            out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout.split()
            produced, ours = int(out[0]), float(out[1])
            theirs = zlib_seconds(z, args.repeats)
            # zlib's figure counts the bytes it decodes (before any predictor).
            print("%-30s %9d %9d %10.1f %10.1f %7.2f" % (
                name, len(z) // 1024, produced // 1024, produced / ours / 1e6,
                len(raw) / theirs / 1e6, ours / theirs))


if __name__ == "__main__":
    main()
