#!/usr/bin/env python3
"""Throughput of shrinkle on tens of megabytes: compression, expansion, and
gzip -dc expanding the very same .Z file in the same run, as a ratio.

    bench/shrinkle_throughput.py [path/to/shrinkle] [megabytes]

The default program is build/shrinkle (make builds it); the default size 40.
Each figure is the best of three runs, in MB/s of uncompressed data."""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import time


def text_data(size, seed):
    rng = random.Random(seed)
    words = [w.encode() + b" " for w in (
        "stream object page font the of and endobj obj R Length Filter image "
        "width height resources contents annotation dictionary array name").split()]
    lines = []
    total = 0
    while total < size:
        line = b"".join(rng.choice(words) for _ in range(rng.randrange(3, 14))) + b"%d\n" % rng.randrange(100000)
        lines.append(line)
        total += len(line)
    return b"".join(lines)[:size]


def inputs(megabytes):
    size = megabytes << 20
    rng = random.Random(3)
    noise = rng.randbytes(size // 4)
    return {
        "text": text_data(size, 1),
        "mixed": text_data(size // 2, 2) + noise + text_data(size // 4, 4),
        "noise": rng.randbytes(size),
    }


def best_time(argv, stdin_path, stdout_path):
    best = None
    for _ in range(3):
        with open(stdin_path, "rb") as src, open(stdout_path, "wb") as dst:
            start = time.perf_counter()
            status = subprocess.run(argv, stdin=src, stdout=dst).returncode
            elapsed = time.perf_counter() - start
        if status not in (0, 2):  # 2: the output did not get smaller
            sys.exit("%s failed with status %d" % (" ".join(argv), status))
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join("build", "shrinkle")
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    gzip = shutil.which("gzip")
    work = tempfile.mkdtemp(prefix="shrinkle-bench-")
    try:
        print("%-6s %7s %8s %11s %11s %11s %12s" % (
            "input", "MB", "ratio", "compress", "expand", "gzip -dc", "gzip/ours"))
        for name, data in inputs(megabytes).items():
            plain = os.path.join(work, name)
            packed = plain + ".Z"
            out = plain + ".out"
            with open(plain, "wb") as f:
                f.write(data)
            mb = len(data) / 1e6
            t_compress = best_time([program], plain, packed)
            t_expand = best_time([program, "-d"], packed, out)
            with open(out, "rb") as f:
                if f.read() != data:
                    sys.exit("%s: expansion differs from the input" % name)
            t_gzip = best_time([gzip, "-dc"], packed, out) if gzip else float("nan")
            print("%-6s %7.1f %7.1f%% %7.1f MB/s %7.1f MB/s %7.1f MB/s %11.2fx" % (
                name, mb, 100.0 * os.path.getsize(packed) / len(data), mb / t_compress,
                mb / t_expand, mb / t_gzip, t_gzip / t_expand))
    finally:
        shutil.rmtree(work, True)


if __name__ == "__main__":
    main()
