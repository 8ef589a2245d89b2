#!/usr/bin/env python3
"""Measures the cost of reading Type 0 fonts: a long document of text
(PAGES pages, default 1000, of fifty lines each) is written twice, once in a
simple font and once with the same text in a Type 0 font (Identity-H,
two-byte codes, W widths and a ToUnicode map); each is converted ROUNDS
times, alternately, with -unicode, and the simple one also without it. The
median wall times, their ratios and the peak memory, as /usr/bin/time
measures them, are reported.

    bench/type0_document.py [--pages N] [--rounds N] [--skrivel PATH]

The converter defaults to build/skrivel (make builds it). Nothing here is a
test: the figures are for reading, not for asserting.
"""

import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
sys.path.insert(0, HERE)

from convert_long_document import (WORDS, measure_rounds, median_ratio,  # noqa: E402
                                   round_arguments)
from pdfwriter import PdfBuilder, simple_pdf  # noqa: E402

# Every printable ASCII code is its own CID; the map gives it back.
TO_UNICODE = (b"/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
              b"1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
              b"1 beginbfrange <0020> <007E> <0020> endbfrange\n"
              b"endcmap CMapName currentdict /CMap defineresource pop end end\n")
WIDTHS = [556] * 95


def page_content(n, two_byte):
    parts = [b"BT"]
    y = 760
    for line in range(50):
        text = b"%d.%d %s" % (n, line, WORDS)
        shown = (b"<" + b"".join(b"00%02X" % c for c in text) + b">" if two_byte
                 else b"(" + text.replace(b"(", b"\\(").replace(b")", b"\\)") + b")")
        parts.append(b"/F1 %d Tf 1 0 0 1 40 %d Tm %s Tj" % (10 if line % 3 else 12, y, shown))
        y -= 14
    parts.append(b"ET")
    return b"\n".join(parts)


def write_documents(pages, work):
    simple_font = {"Type": "Font", "Subtype": "TrueType", "BaseFont": "Sans",
                   "Encoding": "WinAnsiEncoding", "FirstChar": 32, "LastChar": 126,
                   "Widths": WIDTHS}
    simple = os.path.join(work, "simple.pdf")
    with open(simple, "wb") as f:
        f.write(simple_pdf([page_content(n, False) for n in range(1, pages + 1)],
                           fonts={"F1": simple_font}))
    b = PdfBuilder()
    descendant = b.obj({"Type": "Font", "Subtype": "CIDFontType2", "BaseFont": "Sans",
                        "CIDSystemInfo": {"Registry": b"Adobe", "Ordering": b"Identity",
                                          "Supplement": 0},
                        "W": [32, WIDTHS], "DW": 1000})
    type0_font = {"Type": "Font", "Subtype": "Type0", "BaseFont": "Sans",
                  "Encoding": "Identity-H", "DescendantFonts": [descendant],
                  "ToUnicode": b.stream(TO_UNICODE)}
    type0 = os.path.join(work, "type0.pdf")
    with open(type0, "wb") as f:
        f.write(simple_pdf([page_content(n, True) for n in range(1, pages + 1)],
                           fonts={"F1": type0_font}, builder=b))
    return simple, type0


def main():
    args = round_arguments(__doc__, 1000)

    work = tempfile.mkdtemp(prefix="skrivel-bench-")
    simple, type0 = write_documents(args.pages, work)
    runs = (("simple", simple, ["-noframes"]), ("simple -unicode", simple, ["-noframes", "-unicode"]),
            ("type0 -unicode", type0, ["-noframes", "-unicode"]))
    times, peaks, written = measure_rounds(args.skrivel, work, runs, args.rounds)
    print("document: %d pages; %d bytes simple, %d bytes Type 0" %
          (args.pages, os.path.getsize(simple), os.path.getsize(type0)))
    print("%-16s %10s %10s %12s" % ("run", "median s", "peak MiB", "HTML bytes"))
    for name, _, _ in runs:
        print("%-16s %10.3f %10.1f %12d" % (name, statistics.median(times[name]),
                                            peaks[name] / 1024.0, written[name]))
    for name in ("simple -unicode", "type0 -unicode"):
        print("%s / simple, median of the round ratios: %.3f"
              % (name, median_ratio(times[name], times["simple"])))
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
