#!/usr/bin/env python3
"""Measures the converter on a long document of text.

Builds a PDF of PAGES pages (default 1000), each holding 50 lines of text in
four standard fonts at two sizes and two colours, converts it in each layout
(frames, -noframes, -c) and reports the wall time, the pages per second and
the peak memory (maximum resident set size) as /usr/bin/time measures them.

    bench/convert_long_document.py [--pages N] [--skrivel PATH] [--keep DIR]

The converter defaults to build/skrivel (make builds it). Nothing here is a
test: the figures are for reading, not for asserting.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))

from pdfwriter import simple_pdf  # noqa: E402

FONTS = {"F1": "Helvetica", "F2": "Times-Roman", "F3": "Courier-Bold",
         "F4": "Helvetica-Oblique"}
WORDS = (b"the quick brown fox jumps over the lazy dog while eleven (parenthesised) "
         b"words & symbols < > run along one line")


def page_content(n):
    parts = [b"BT"]
    y = 760
    for line in range(50):
        font = b"F%d" % (line % 4 + 1)
        size = 10 if line % 3 else 12
        colour = b"0 0 0 rg" if line % 5 else b"0.8 0.1 0.1 rg"
        parts.append(b"%s /%s %d Tf 1 0 0 1 40 %d Tm (%d.%d ) Tj (%s) Tj"
                     % (colour, font, size, y, n, line, WORDS))
        y -= 14
    parts.append(b"ET")
    return b"\n".join(parts)


def measure(skrivel, pdf, work, options):
    out = os.path.join(work, "out")
    os.makedirs(out, exist_ok=True)
    timing = os.path.join(work, "time.txt")
    cmd = ["/usr/bin/time", "-o", timing, "-f", "%e %M", skrivel, "-q"] + options + [
        pdf, os.path.join(out, "doc.html")]
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    with open(timing) as f:
        fields = f.read().split()
    wall, peak_kib = float(fields[-2]), int(fields[-1])
    written = sum(os.path.getsize(os.path.join(out, name)) for name in os.listdir(out))
    return done.returncode, wall, peak_kib, written


def round_arguments(doc, pages):
    """The arguments of a bench that converts in rounds: --pages (default
    pages), --rounds (default 5) and --skrivel (default build/skrivel)."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--pages", type=int, default=pages)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--skrivel", default=os.path.join(HERE, "..", "build", "skrivel"))
    return parser.parse_args()


def measure_rounds(skrivel, work, runs, rounds):
    """Converts each (name, pdf, options) of runs once per round, in turn,
    so that the machine's moods fall on all alike. Returns {name: [wall
    seconds]}, {name: peak KiB} and {name: bytes written}; a failed
    conversion ends the bench."""
    times = {name: [] for name, _pdf, _options in runs}
    peaks = {name: 0 for name, _pdf, _options in runs}
    written = {}
    for _ in range(rounds):
        for name, pdf, options in runs:
            status, wall, peak_kib, size = measure(skrivel, pdf, work, options)
            if status != 0:
                sys.exit("%s: status %d" % (name, status))
            times[name].append(wall)
            peaks[name] = max(peaks[name], peak_kib)
            written[name] = size
    return times, peaks, written


def median_ratio(times, other):
    """The median over the rounds of the ratio of times to other's."""
    ratios = [t / o for t, o in zip(times, other) if o > 0]
    return statistics.median(ratios) if ratios else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pages", type=int, default=1000)
    parser.add_argument("--skrivel", default=os.path.join(HERE, "..", "build", "skrivel"))
    parser.add_argument("--keep", help="directory to keep the document and the output in")
    args = parser.parse_args()

    work = args.keep or tempfile.mkdtemp(prefix="skrivel-bench-")
    os.makedirs(work, exist_ok=True)
    pdf = os.path.join(work, "long.pdf")
    with open(pdf, "wb") as f:
        f.write(simple_pdf([page_content(n) for n in range(1, args.pages + 1)], fonts=FONTS))
    print("document: %d pages, %d bytes" % (args.pages, os.path.getsize(pdf)))
    print("%-10s %8s %10s %10s %12s %7s" % ("layout", "wall s", "pages/s", "peak MiB",
                                            "output B", "status"))
    for name, options in (("frames", []), ("noframes", ["-noframes"]), ("complex", ["-c"])):
        layout_dir = os.path.join(work, name)
        os.makedirs(layout_dir, exist_ok=True)
        status, wall, peak_kib, written = measure(args.skrivel, pdf, layout_dir, options)
        rate = args.pages / wall if wall > 0 else float("inf")
        print("%-10s %8.2f %10.1f %10.1f %12d %7d" % (name, wall, rate, peak_kib / 1024.0,
                                                      written, status))
    if not args.keep:
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
