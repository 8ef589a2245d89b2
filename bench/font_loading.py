#!/usr/bin/env python3
"""Measures how font loading weighs on a conversion. Every page of a
document sets the same few fonts; the document loads each font once for the
run and shares it with every later page, so what shows here is the first
load of each font beside the per-page cost of finding it again:

- standard: four of the standard fonts, no program read;
- embedded: four Type 1 fonts with embedded programs (the installed programs
  of fonts-urw-base35 where present, generated ones otherwise);
- fontpath: four Type 1 fonts found as .pfa files on the configured font path;
- bomb: one font whose embedded program is a Flate stream that decodes to far
  more than any font program (the reader stops at its limit, which bounds the
  peak memory).

    bench/font_loading.py [--pages N] [--skrivel PATH]

The converter defaults to build/skrivel (make builds it). Nothing here is a
test: the figures are for reading, not for asserting.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
sys.path.insert(0, HERE)

from convert_long_document import measure  # noqa: E402
from pdfwriter import PdfBuilder, simple_pdf, type1_font_program  # noqa: E402

INSTALLED = "/usr/share/fonts/type1/urw-base35"
INSTALLED_NAMES = ["NimbusSans-Regular", "NimbusRoman-Bold", "StandardSymbolsPS", "D050000L"]
STANDARD_NAMES = ["Helvetica", "Times-Bold", "Symbol", "ZapfDingbats"]


def program(name):
    path = os.path.join(INSTALLED, name + ".t1")
    if os.path.isfile(path):
        with open(path, "rb") as f:
            return f.read()
    # About the size of a real program: the encoding, then filler.
    names = {code: "g%d" % code for code in range(32, 256)}
    return type1_font_program(name, names) + b"0123456789abcdef\n" * 2000


def page_content():
    shows = b" ".join(b"/F%d 12 Tf 0 -14 Td (The quick brown fox) Tj" % i for i in range(1, 5))
    return b"BT 72 720 Td " + shows + b" ET"


def standard_document(pages):
    fonts = {"F%d" % (i + 1): name for i, name in enumerate(STANDARD_NAMES)}
    return simple_pdf([page_content()] * pages, fonts=fonts)


def embedded_document(pages):
    b = PdfBuilder()
    fonts = {}
    for i, name in enumerate(INSTALLED_NAMES):
        data = program(name)
        descriptor = b.obj({"Type": "FontDescriptor", "FontName": name, "Flags": 32,
                            "FontFile": b.stream(data, Length1=len(data), Length2=0, Length3=0)})
        fonts["F%d" % (i + 1)] = {"Type": "Font", "Subtype": "Type1", "BaseFont": name,
                                  "FontDescriptor": descriptor}
    b, root = simple_pdf([page_content()] * pages, fonts=fonts, builder=b, finish=False)
    b.finish(root)
    return b.data()


def font_path_document(pages, font_dir):
    fonts = {}
    for i, name in enumerate(INSTALLED_NAMES):
        with open(os.path.join(font_dir, name + ".pfa"), "wb") as f:
            f.write(program(name))
        fonts["F%d" % (i + 1)] = {"Type": "Font", "Subtype": "Type1", "BaseFont": name}
    return simple_pdf([page_content()] * pages, fonts=fonts)


def bomb_document(pages):
    b = PdfBuilder()
    decoded = 256 << 20
    compressor = zlib.compressobj(9)
    chunk = b"\0" * (1 << 20)
    data = b"".join(compressor.compress(chunk) for _ in range(decoded >> 20)) + compressor.flush()
    descriptor = b.obj({"Type": "FontDescriptor", "FontName": "Bomb", "Flags": 32,
                        "FontFile": b.stream(data, Filter="FlateDecode")})
    fonts = {"F%d" % i: {"Type": "Font", "Subtype": "Type1", "BaseFont": "Bomb",
                         "FontDescriptor": descriptor} for i in range(1, 5)}
    b, root = simple_pdf([page_content()] * pages, fonts=fonts, builder=b, finish=False)
    b.finish(root)
    return b.data()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pages", type=int, default=200)
    parser.add_argument("--skrivel", default=os.path.join(HERE, "..", "build", "skrivel"))
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="skrivel-fonts-bench-")
    font_dir = os.path.join(work, "fonts")
    os.makedirs(font_dir)
    with open(os.path.join(work, ".dorvikrc"), "w") as f:
        f.write("fontpath %s\n" % font_dir)
    os.environ["HOME"] = work
    cases = [
        ("standard", args.pages, standard_document(args.pages)),
        ("embedded", args.pages, embedded_document(args.pages)),
        ("fontpath", args.pages, font_path_document(args.pages, font_dir)),
        ("bomb", 2, bomb_document(2)),
    ]
    print("%-10s %6s %8s %10s %10s %7s" % ("fonts", "pages", "wall s", "pages/s", "peak MiB",
                                           "status"))
    for name, pages, data in cases:
        case_dir = os.path.join(work, name)
        os.makedirs(case_dir)
        pdf = os.path.join(case_dir, "doc.pdf")
        with open(pdf, "wb") as f:
            f.write(data)
        status, wall, peak_kib, _ = measure(args.skrivel, pdf, case_dir, ["-noframes"])
        rate = pages / wall if wall > 0 else float("inf")
        print("%-10s %6d %8.2f %10.1f %10.1f %7d" % (name, pages, wall, rate, peak_kib / 1024.0,
                                                     status))
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
