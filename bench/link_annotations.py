#!/usr/bin/env python3
"""Measures the cost of link annotations: pages with many links against the
same pages whose annotations are not links.

Builds PAGES pages (default 200) of LINES text lines each (default 40), each
page with LINKS annotations (default 2000) over its lines, and converts the
document twice: once with the annotations as links (every one is read,
resolved to a target and checked against every text fragment of its page),
once with the same annotations as Text annotations (read and passed over).
Reports the wall time and the peak memory (maximum resident set size) as
/usr/bin/time measures them, and the ratio of the two runs.

    bench/link_annotations.py [--pages N] [--lines N] [--links N] [--skrivel PATH]

The converter defaults to build/skrivel (make builds it). Nothing here is a
test: the figures are for reading, not for asserting.
"""

import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
sys.path.insert(0, HERE)

from convert_long_document import measure  # noqa: E402
from pdfwriter import simple_pdf  # noqa: E402


def document(pages, lines, links, subtype):
    content = b"".join(b"BT /F1 10 Tf 72 %d Td (Line %d of the page) Tj ET\n" % (760 - 18 * i, i)
                       for i in range(lines))

    def annots(page_refs):
        def one(k):
            y = 760 - 18 * (k % lines)
            return {"Type": "Annot", "Subtype": subtype, "Rect": [70, y - 3, 300, y + 10],
                    "A": {"S": "URI", "URI": b"http://example.com/a?b=%d&c=d" % k}}
        return [[one(k) for k in range(links)] for _ in page_refs]

    return simple_pdf([content] * pages, fonts={"F1": "Helvetica"}, annots=annots)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pages", type=int, default=200)
    parser.add_argument("--lines", type=int, default=40)
    parser.add_argument("--links", type=int, default=2000)
    parser.add_argument("--skrivel", default=os.path.join(HERE, "..", "build", "skrivel"))
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="skrivel-bench-")
    print("%-8s %10s %8s %10s %7s" % ("subtype", "bytes", "wall s", "peak MiB", "status"))
    walls = {}
    for subtype in ("Link", "Text"):
        pdf = os.path.join(work, "doc.pdf")
        with open(pdf, "wb") as f:
            f.write(document(args.pages, args.lines, args.links, subtype))
        status, wall, peak_kib, _written = measure(args.skrivel, pdf, work, ["-noframes"])
        walls[subtype] = wall
        print("%-8s %10d %8.2f %10.1f %7d" % (subtype, os.path.getsize(pdf), wall,
                                             peak_kib / 1024.0, status))
    if walls["Text"] > 0:
        print("links / other annotations: %.2f" % (walls["Link"] / walls["Text"]))
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
