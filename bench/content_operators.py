#!/usr/bin/env python3
"""Measures the content interpreter on pages that hold little text but many
operators: path construction and painting with colour changes, a form that
draws itself (the nesting limit and the per-page form budget cut it off), and
inline images. Each document is converted with -noframes; the wall time, the
operators per second and the peak memory (maximum resident set size) are
reported as /usr/bin/time measures them.

    bench/content_operators.py [--operators N] [--skrivel PATH]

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


def path_page(operators):
    # Seven operators per round: colour, moveto, three linetos, close-fill, width.
    rounds = operators // 7
    return b"\n".join(b"%d 0 0 rg %d %d m %d %d l %d %d l %d %d l b 1 w"
                      % (i % 2, i % 500, i % 700, i % 500 + 5, i % 700, i % 500 + 5,
                         i % 700 + 5, i % 500, i % 700 + 5) for i in range(rounds))


def image_page(operators):
    # Five operators per round (q, cm, BI .. EI, Q counted as four plus the image).
    rounds = operators // 5
    image = b"BI /W 8 /H 8 /BPC 8 /CS /G ID " + bytes(range(64)) + b" EI"
    return b"\n".join(b"q 10 0 0 10 %d %d cm %s Q" % (i % 600, i % 780, image)
                      for i in range(rounds))


def document(content, self_form=False):
    b = PdfBuilder()
    resources = {}
    if self_form:
        form = b.reserve()
        b.stream(b"/Me Do /Me Do 0 0 m 1 1 l S", ref=form, Subtype="Form", FormType=1,
                 BBox=[0, 0, 1, 1], Resources={"XObject": {"Me": form}})
        resources["XObject"] = {"Me": form}
    pages = b.reserve()
    page = b.obj({"Type": "Page", "Parent": pages, "MediaBox": [0, 0, 612, 792],
                  "Contents": b.stream(content), "Resources": resources})
    b.obj({"Type": "Pages", "Kids": [page], "Count": 1}, ref=pages)
    b.finish(b.obj({"Type": "Catalog", "Pages": pages}))
    return b.data()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--operators", type=int, default=700000)
    parser.add_argument("--skrivel", default=os.path.join(HERE, "..", "build", "skrivel"))
    args = parser.parse_args()

    cases = (("paths", document(path_page(args.operators)), args.operators),
             ("images", document(image_page(args.operators)), args.operators),
             ("self-form", document(b"/Me Do", self_form=True), None))
    work = tempfile.mkdtemp(prefix="skrivel-bench-")
    print("%-10s %10s %8s %12s %10s %7s" % ("page", "bytes", "wall s", "operators/s",
                                            "peak MiB", "status"))
    for name, data, operators in cases:
        case_dir = os.path.join(work, name)
        os.makedirs(case_dir)
        pdf = os.path.join(case_dir, "doc.pdf")
        with open(pdf, "wb") as f:
            f.write(data)
        status, wall, peak_kib, _written = measure(args.skrivel, pdf, case_dir, ["-noframes"])
        rate = "-" if operators is None else "%.0f" % (operators / wall if wall > 0 else 0)
        print("%-10s %10d %8.2f %12s %10.1f %7d" % (name, len(data), wall, rate,
                                                    peak_kib / 1024.0, status))
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
