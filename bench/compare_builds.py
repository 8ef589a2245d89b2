#!/usr/bin/env python3
"""Converts the same documents with two builds of the converter, side by
side in one run: a peer (an older commit built in its own worktree, say
`git worktree add /tmp/before COMMIT` and a Release build there) and this
tree's build. The rounds alternate between the two, and the median wall time
of each counts, so that the load of the machine falls on both alike. Reports
both medians, the ratio of this build's time to the peer's (below 1.0 =
faster) and whether the two wrote the same output bytes.

The documents: the long text document of convert_long_document.py, plain
and with Flate content; the embedded Type 1 fonts of font_loading.py, plain
and with Flate programs; a page of Flate inline images with PNG rows; and
the path and inline-image pages of content_operators.py.

    bench/compare_builds.py --peer PATH [--skrivel PATH] [--pages N]
                            [--rounds N] [--instructions]

On a loaded machine wall times wander; --instructions adds the number of
instructions each build executes for each document, counted once by
valgrind's callgrind (when installed) on a tenth of the pages, which does
not depend on the load.

The converter defaults to build/skrivel (make builds it). Nothing here is a
test: the figures are for reading, not for asserting.
"""

import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
sys.path.insert(0, HERE)

import content_operators  # noqa: E402
import font_loading  # noqa: E402
from convert_long_document import FONTS, page_content  # noqa: E402
from pdfwriter import PdfBuilder, simple_pdf  # noqa: E402


def flate_text_document(pages):
    content = [zlib.compress(page_content(n)) for n in range(1, pages + 1)]
    return simple_pdf(content, fonts=FONTS, stream_entries={"Filter": "FlateDecode"})


def flate_fonts_document(pages):
    b = PdfBuilder()
    fonts = {}
    for i, name in enumerate(font_loading.INSTALLED_NAMES):
        data = font_loading.program(name)
        descriptor = b.obj({"Type": "FontDescriptor", "FontName": name, "Flags": 32,
                            "FontFile": b.stream(zlib.compress(data), Filter="FlateDecode",
                                                 Length1=len(data), Length2=0, Length3=0)})
        fonts["F%d" % (i + 1)] = {"Type": "Font", "Subtype": "Type1", "BaseFont": name,
                                  "FontDescriptor": descriptor}
    b, root = simple_pdf([font_loading.page_content()] * pages, fonts=fonts, builder=b,
                         finish=False)
    b.finish(root)
    return b.data()


def png_rows(width, height, seed):
    """An RGB image with the PNG up filter on every row, as image writers
    store photographs."""
    rows = bytearray()
    previous = bytes(width * 3)
    for y in range(height):
        row = bytes(((x * 7 + y * 3 + seed) ^ (x * y >> 4)) & 0xFF for x in range(width * 3))
        rows.append(2)
        rows += bytes((row[k] - previous[k]) & 0xFF for k in range(len(row)))
        previous = row
    return bytes(rows)


def inline_image_document(images):
    """One page of Flate-compressed inline images with PNG rows: their data
    is read through a SubStream of the page's content."""
    width, height = 48, 32
    parts = []
    for i in range(images):
        data = zlib.compress(png_rows(width, height, i % 16), 6)
        parts.append(b"q 20 0 0 20 %d %d cm BI /W %d /H %d /BPC 8 /CS /RGB /F /Fl "
                     b"/DP << /Predictor 15 /Colors 3 /Columns %d >> ID %s EI Q"
                     % (i % 580, i % 760, width, height, width, data))
    return content_operators.document(b"\n".join(parts))


def convert(skrivel, pdf, out_dir, options):
    """The wall time of one conversion, timed finer than /usr/bin/time does,
    and the exit status."""
    cmd = [skrivel, "-q"] + options + [pdf, os.path.join(out_dir, "doc.html")]
    start = time.perf_counter()
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start, done.returncode


def instructions(skrivel, pdf, out_dir, options):
    """The instructions one conversion executes, as callgrind counts them."""
    cmd = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", skrivel,
           "-q"] + options + [pdf, os.path.join(out_dir, "doc.html")]
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for line in done.stderr.splitlines():
        if "Collected :" in line:
            return int(line.split(":")[-1])
    return 0


def output_digest(directory):
    digest = hashlib.sha256()
    for root, _dirs, files in sorted(os.walk(directory)):
        for name in sorted(files):
            with open(os.path.join(root, name), "rb") as f:
                digest.update(name.encode() + b"\0" + f.read())
    return digest.hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--peer", required=True, help="the other build's skrivel")
    parser.add_argument("--skrivel", default=os.path.join(HERE, "..", "build", "skrivel"))
    parser.add_argument("--pages", type=int, default=1000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--instructions", action="store_true",
                        help="also count instructions with valgrind")
    args = parser.parse_args()
    if args.instructions and not shutil.which("valgrind"):
        print("valgrind is not installed: no instruction counts")
        args.instructions = False

    work = tempfile.mkdtemp(prefix="skrivel-compare-")
    # Font programs are looked for on the font path of the configuration in
    # HOME: an empty one here, for both builds.
    os.environ["HOME"] = work
    # Each document for a number of pages (or images, or operators / 700).
    cases = [
        ("long text",
         lambda n: simple_pdf([page_content(k) for k in range(1, n + 1)], fonts=FONTS)),
        ("long text, Flate", flate_text_document),
        ("embedded fonts", lambda n: font_loading.embedded_document(n // 5)),
        ("Flate font programs", lambda n: flate_fonts_document(n // 5)),
        ("Flate inline images", inline_image_document),
        ("paths and colours",
         lambda n: content_operators.document(content_operators.path_page(700 * n))),
        ("inline images",
         lambda n: content_operators.document(content_operators.image_page(200 * n))),
    ]
    options = ["-noframes"]
    builds = [("peer", args.peer), ("this", args.skrivel)]
    header = "%-24s %10s %10s %9s %6s" % ("document", "peer s", "this s", "this/peer", "same")
    if args.instructions:
        header += " %12s %12s %9s" % ("peer instr", "this instr", "this/peer")
    print(header)
    for name, make in cases:
        case_dir = os.path.join(work, name.replace(" ", "_").replace(",", ""))
        os.makedirs(case_dir)
        pdf = os.path.join(case_dir, "doc.pdf")
        with open(pdf, "wb") as f:
            f.write(make(args.pages))
        times = {label: [] for label, _ in builds}
        digests = {}
        for _ in range(args.rounds):
            for label, skrivel in builds:
                out_dir = os.path.join(case_dir, label)
                subprocess.run(["rm", "-rf", out_dir])
                os.makedirs(out_dir)
                wall, status = convert(skrivel, pdf, out_dir, options)
                times[label].append(wall)
                digests[label] = (status, output_digest(out_dir))
        peer, this = (statistics.median(times[label]) for label, _ in builds)
        line = "%-24s %10.3f %10.3f %9.2f %6s" % (name, peer, this, this / peer if peer else 0,
                                                  "yes" if digests["peer"] == digests["this"]
                                                  else "NO")
        if args.instructions:
            small = os.path.join(case_dir, "small.pdf")
            with open(small, "wb") as f:
                f.write(make(max(args.pages // 10, 10)))
            counts = [instructions(skrivel, small, case_dir, options) for _, skrivel in builds]
            line += " %12d %12d %9.3f" % (counts[0], counts[1],
                                          counts[1] / counts[0] if counts[0] else 0)
        print(line)
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
