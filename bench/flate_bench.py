#!/usr/bin/env python3
"""Measures the Flate decoder's throughput beside Python's zlib.

Builds the libraries in Release mode (into build-bench/, or --build DIR),
compiles bench/flate_bench.cpp against them, and decodes a few megabytes of
text-like and image-like content (tests/support/flatedata.py) compressed by
Python's zlib at several levels, with and without a PNG predictor. For each
sample it prints our decoder's rate and zlib.decompress's rate on the same
bytes in the same run, and the ratio of our time to zlib's (1.0 = as fast,
2.0 = twice as slow). The best of REPEATS passes counts on both sides. Our
decoder is read twice: a getNextChar per byte ("bytes", as the lexer reads)
and read() in blocks ("blocks", as font programs and images are read).

With --peer SRC, another source tree (an older commit checked out with
`git worktree add`) is built the same way into SRC/build-bench and measured
in the same run, sample by sample, beside this one: its figures and the
ratio of this tree's time to the peer's (below 1.0 = this tree is faster).

    bench/flate_bench.py [--size MB] [--repeats N] [--build DIR] [--jobs N]
                         [--peer SRC]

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

# The converter's libraries; a tree has those of them it has folders for.
LIBRARIES = ["stream", "pdf", "crypto", "base", "content", "fonts", "html", "png"]


def build(build_dir, jobs, harness_name="flate_bench", root=ROOT):
    """Builds the libraries of the tree at root into build_dir and the
    harness of this tree against them; returns the harness."""
    libraries = [lib for lib in LIBRARIES if os.path.isdir(os.path.join(root, lib))]
    subprocess.run(["cmake", "-S", root, "-B", build_dir, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(jobs)] +
                   sum((["--target", "skrivel_" + lib] for lib in libraries), []),
                   check=True, stdout=subprocess.DEVNULL)
    harness = os.path.join(build_dir, harness_name)
    archives = [os.path.join(build_dir, lib, "libskrivel_%s.a" % lib) for lib in libraries]
    # The tree's own headers first; the shared measure comes from this tree.
    subprocess.run([os.environ.get("CXX", "c++"), "-std=c++17", "-O2", "-I", root, "-I", ROOT,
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
    parser.add_argument("--peer", help="another source tree to measure beside this one")
    args = parser.parse_args()

    harnesses = [("ours", build(args.build, args.jobs))]
    if args.peer:
        peer = os.path.abspath(args.peer)
        harnesses.append(("peer", build(os.path.join(peer, "build-bench"), args.jobs,
                                        root=peer)))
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
    header = "%-28s %-6s %7s %9s" % ("sample", "read", "in KB", "zlib MB/s")
    for name, _ in harnesses:
        header += " %9s %6s" % (name + " MB/s", "/zlib")
    if args.peer:
        header += " %9s" % "ours/peer"
    print(header)
    with tempfile.TemporaryDirectory() as work:
        for name, raw, level, predictor in samples:
            z = zlib.compress(raw, level)
            path = os.path.join(work, "sample.z")
            with open(path, "wb") as f:
                f.write(z)
            theirs = zlib_seconds(z, args.repeats)
            for mode in ("bytes", "blocks"):
                line = "%-28s %-6s %7d %9.1f" % (name, mode, len(z) // 1024,
                                                 len(raw) / theirs / 1e6)
                seconds = []
                for _, harness in harnesses:
                    cmd = [harness, path, str(args.repeats), mode]
                    if predictor:
                        cmd += [str(v) for v in predictor]
                    out = subprocess.run(cmd, check=True, capture_output=True,
                                         text=True).stdout.split()
                    produced, ours = int(out[0]), float(out[1])
                    seconds.append(ours)
                    # zlib's figure counts the bytes it decodes (before any
                    # predictor).
                    line += " %9.1f %6.2f" % (produced / ours / 1e6, ours / theirs)
                if args.peer:
                    line += " %9.2f" % (seconds[0] / seconds[1])
                print(line)


if __name__ == "__main__":
    main()
