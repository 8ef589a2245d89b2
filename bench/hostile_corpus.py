#!/usr/bin/env python3
"""Measures the hostile corpus (tests/support/hostilecorpus.py): for every
case, the slowest of its conversions in the four layouts (frames,
-noframes, -c, -stdout), with the peak memory (maximum resident set size, as
/usr/bin/time measures it) and the bytes of messages; the .Z cases through
"shrinkle -d -c". The peer, measured in the same run, is the conversion of
examples/sample.pdf; each wall time is also given as a ratio to it. The aims
are under 2 s, under 100 MiB and under 1 MiB of messages per case.

    bench/hostile_corpus.py [--skrivel PATH] [--shrinkle PATH] [CASE...]

The programs default to build/skrivel and build/shrinkle (make builds
them). Nothing here is a test: the figures are for reading.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))

import hostilecorpus  # noqa: E402

LAYOUTS = [[], ["-noframes"], ["-c"], ["-stdout"]]
# Cases read only with an option.
OPTIONS = {"xref-stream-loop": ["-xrefstreams"]}


def timed(cmd, work, stdin=None):
    """(status, wall seconds, peak KiB, bytes of standard error)."""
    timing = os.path.join(work, "time.txt")
    with open(os.path.join(work, "stderr"), "wb") as err:
        done = subprocess.run(["/usr/bin/time", "-o", timing, "-f", "%e %M"] + cmd,
                              stdin=stdin, stdout=subprocess.DEVNULL, stderr=err, cwd=work)
    with open(timing) as f:
        fields = f.read().split()
    return (done.returncode, float(fields[-2]), int(fields[-1]),
            os.path.getsize(os.path.join(work, "stderr")))


def convert_all_layouts(skrivel, pdf, work, options):
    worst = None
    for layout in LAYOUTS:
        out = os.path.join(work, "out")
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        result = timed([skrivel] + options + layout + [pdf, os.path.join(out, "doc.html")], work)
        if worst is None or result[1] > worst[1]:
            worst = (result[0], result[1], max(result[2], worst[2] if worst else 0),
                     max(result[3], worst[3] if worst else 0))
    return worst


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--skrivel", default=os.path.join(HERE, "..", "build", "skrivel"))
    parser.add_argument("--shrinkle", default=os.path.join(HERE, "..", "build", "shrinkle"))
    parser.add_argument("cases", nargs="*")
    args = parser.parse_args()
    skrivel, shrinkle = os.path.abspath(args.skrivel), os.path.abspath(args.shrinkle)
    cases = hostilecorpus.cases()
    names = args.cases or list(cases)
    work = tempfile.mkdtemp(prefix="skrivel-hostile-")
    try:
        sample = os.path.join(HERE, "..", "examples", "sample.pdf")
        peer = convert_all_layouts(skrivel, os.path.abspath(sample), work, [])[1] or 0.01
        print("peer: examples/sample.pdf, slowest layout %.2f s" % peer)
        print("%-22s %7s %8s %8s %10s %12s" % ("case", "status", "wall s", "x peer",
                                              "peak MiB", "message B"))
        for name in names:
            data = cases[name]
            path = os.path.join(work, name if name.endswith(".Z") else name + ".pdf")
            with open(path, "wb") as f:
                f.write(data)
            if name.endswith(".Z"):
                with open(path, "rb") as stdin:
                    result = timed([shrinkle, "-d", "-c"], work, stdin=stdin)
            else:
                result = convert_all_layouts(skrivel, path, work, OPTIONS.get(name, []))
            status, wall, peak, messages = result
            print("%-22s %7d %8.2f %8.0f %10.1f %12d" % (name, status, wall, wall / peer,
                                                       peak / 1024.0, messages))
            os.unlink(path)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
