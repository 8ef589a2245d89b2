#!/usr/bin/env python3
"""Measures opening a large document: the classic cross-reference table, the
rebuild by a scan of the whole file, and a trailer with an absurd Size.

Builds a PDF of PAGES pages (default 20000; two objects per page) in each of
three forms and converts only its first page (-f 1 -l 1), so the figures are
those of reading the table, the catalog and the page tree. Reports the wall
time and the peak memory (maximum resident set size) as /usr/bin/time
measures them.

    bench/open_document.py [--pages N] [--skrivel PATH]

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
from pdfwriter import PdfBuilder  # noqa: E402


def document(pages, **finish):
    b = PdfBuilder()
    pages_ref = b.reserve()
    kids = []
    for n in range(pages):
        contents = b.stream(b"BT /F1 12 Tf 72 720 Td (Page %d) Tj ET" % n)
        kids.append(b.obj({"Type": "Page", "Parent": pages_ref, "Contents": contents}))
    b.obj({"Type": "Pages", "Kids": kids, "Count": pages}, ref=pages_ref)
    root = b.obj({"Type": "Catalog", "Pages": pages_ref})
    b.finish(root, **finish)
    return b.data()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pages", type=int, default=20000)
    parser.add_argument("--skrivel", default=os.path.join(HERE, "..", "build", "skrivel"))
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="skrivel-bench-")
    print("%-14s %10s %8s %10s %7s" % ("table", "bytes", "wall s", "peak MiB", "status"))
    forms = (("classic", {}), ("rebuilt", {"table": False}), ("absurd Size", {"size": 2 ** 31 - 1}))
    for name, finish in forms:
        pdf = os.path.join(work, "doc.pdf")
        with open(pdf, "wb") as f:
            f.write(document(args.pages, **finish))
        status, wall, peak_kib, _written = measure(args.skrivel, pdf, work,
                                                   ["-noframes", "-f", "1", "-l", "1"])
        print("%-14s %10d %8.2f %10.1f %7d" % (name, os.path.getsize(pdf), wall,
                                              peak_kib / 1024.0, status))
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
