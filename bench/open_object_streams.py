#!/usr/bin/env python3
"""Measures opening a document whose objects lie in object streams against
the same document with a classic table.

Builds a document of PAGES pages (default 50000: a page object and a content
stream each, about 10^5 objects) twice: with a classic cross-reference table,
and with the page objects in object streams of 100 (Flate-compressed) and a
cross-reference stream. Converts only the first page (-f 1 -l 1), the second
form with -xrefstreams, ROUNDS times alternately, and reports the median wall
time and peak memory (maximum resident set size) as /usr/bin/time measures
them, and the median of the round ratios.

    bench/open_object_streams.py [--pages N] [--rounds N] [--skrivel PATH]

The converter defaults to build/skrivel (make builds it). Nothing here is a
test: the figures are for reading, not for asserting.
"""

import os
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
sys.path.insert(0, HERE)

from convert_long_document import measure_rounds, median_ratio, round_arguments  # noqa: E402
from pdfwriter import PdfBuilder, Ref  # noqa: E402
from xrefstreams import compressed_entries, direct_entries, object_stream, xref_stream  # noqa: E402


def page_objects(pages, first_page_num):
    """Numbers: 1 catalog, 2 page tree, 3 font, then page i's content stream
    and page object."""
    kids = [Ref(first_page_num + 2 * i + 1) for i in range(pages)]
    fixed = [(1, {"Type": "Catalog", "Pages": Ref(2)}),
             (2, {"Type": "Pages", "Kids": kids, "Count": pages}),
             (3, {"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica"})]
    page_values = [(first_page_num + 2 * i + 1,
                    {"Type": "Page", "Parent": Ref(2), "MediaBox": [0, 0, 612, 792],
                     "Contents": Ref(first_page_num + 2 * i), "Resources": {"Font": {"F1": Ref(3)}}})
                   for i in range(pages)]
    return fixed, page_values


def classic(pages):
    b = PdfBuilder()
    fixed, page_values = page_objects(pages, 4)
    for num, value in fixed:
        b.obj(value, ref=Ref(num))
    for i, (num, value) in enumerate(page_values):
        b.stream(b"BT /F1 12 Tf 72 720 Td (Page %d) Tj ET" % i, ref=Ref(num - 1))
        b.obj(value, ref=Ref(num))
    b.finish(Ref(1))
    return b.data()


def modern(pages):
    b = PdfBuilder(version="1.5")
    fixed, page_values = page_objects(pages, 4)
    for i, (num, _value) in enumerate(page_values):
        b.stream(b"BT /F1 12 Tf 72 720 Td (Page %d) Tj ET" % i, ref=Ref(num - 1))
    packed = fixed + page_values
    next_num = 4 + 2 * pages
    entries = {}
    for start in range(0, len(packed), 100):
        group = packed[start:start + 100]
        stm = object_stream(b, group, ref=Ref(next_num))
        next_num += 1
        entries.update(compressed_entries(stm, [num for num, _v in group]))
    entries.update(direct_entries(b))
    xref_stream(b, entries, size=next_num + 1, root=Ref(1), ref=Ref(next_num))
    return b.data()


def main():
    args = round_arguments(__doc__, 50000)

    work = tempfile.mkdtemp(prefix="skrivel-bench-")
    forms = (("classic", classic(args.pages), ["-noframes", "-f", "1", "-l", "1"]),
             ("object streams", modern(args.pages), ["-noframes", "-f", "1", "-l", "1", "-xrefstreams"]))
    paths = {}
    for name, data, _options in forms:
        paths[name] = os.path.join(work, name.replace(" ", "_") + ".pdf")
        with open(paths[name], "wb") as f:
            f.write(data)
    runs = [(name, paths[name], options) for name, _data, options in forms]
    times, peaks, _written = measure_rounds(args.skrivel, work, runs, args.rounds)
    print("%-15s %10s %10s %10s" % ("table", "bytes", "median s", "peak MiB"))
    for name, _data, _options in forms:
        print("%-15s %10d %10.3f %10.1f" % (name, os.path.getsize(paths[name]),
                                            statistics.median(times[name]), peaks[name] / 1024.0))
    print("object streams / classic, median of the round ratios: %.3f"
          % median_ratio(times["object streams"], times["classic"]))


if __name__ == "__main__":
    main()
