#!/usr/bin/env python3
"""Writes sample.pdf, the example document that `make sample` converts.

Three letter-size pages of text in four standard fonts (Helvetica,
Times-Bold, Times-Italic, Courier), uncompressed content streams, a link
from the first page to the second and a web link. Run it from anywhere:

    python3 examples/make_sample.py [output.pdf]
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))

from pdfwriter import PdfBuilder  # noqa: E402

FONTS = {"F1": "Helvetica", "F2": "Times-Bold", "F3": "Times-Italic", "F4": "Courier"}


def text_line(font, size, x, y, text):
    escaped = text.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")
    return b"BT /%s %d Tf %d %d Td (%s) Tj ET\n" % (font.encode(), size, x, y, escaped)


def page_content(lines):
    return b"".join(text_line(*line) for line in lines)


PAGES = [
    [
        ("F2", 24, 72, 700, b"A sample document"),
        ("F3", 14, 72, 670, b"made byte by byte by examples/make_sample.py"),
        ("F1", 12, 72, 630, b"This first page is set in Helvetica. Each page of the"),
        ("F1", 12, 72, 615, b"document becomes part of the HTML output, with bold and"),
        ("F1", 12, 72, 600, b"italic text marked as such."),
        ("F1", 12, 72, 570, b"Continue on the second page."),
        ("F1", 12, 72, 540, b"Visit the example site."),
    ],
    [
        ("F2", 18, 72, 700, b"Second page: fonts"),
        ("F2", 12, 72, 660, b"Times-Bold carries the headings."),
        ("F3", 12, 72, 640, b"Times-Italic carries the remarks."),
        ("F4", 12, 72, 620, b"Courier carries code: make sample"),
        ("F1", 12, 72, 600, b"Helvetica carries the body text."),
    ],
    [
        ("F2", 18, 72, 700, b"Third page: the end"),
        ("F1", 12, 72, 660, b"Accented Latin-1 letters: caf\xe9, na\xefve, \xdcber."),
        ("F4", 10, 72, 630, b"skrivel sample.pdf out/sample"),
    ],
]


def build():
    b = PdfBuilder(version="1.3")
    fonts = {tag: b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": name,
                         "Encoding": "WinAnsiEncoding"})
             for tag, name in FONTS.items()}
    pages_ref = b.reserve()
    page_refs = [b.reserve() for _ in PAGES]
    links = [
        b.obj({"Type": "Annot", "Subtype": "Link", "Rect": [72, 566, 240, 582],
               "Border": [0, 0, 0], "Dest": [page_refs[1], "XYZ", 0, 792, 0]}),
        b.obj({"Type": "Annot", "Subtype": "Link", "Rect": [72, 536, 210, 552],
               "Border": [0, 0, 0],
               "A": {"S": "URI", "URI": b"http://www.example.com/"}}),
    ]
    for i, (ref, lines) in enumerate(zip(page_refs, PAGES)):
        page = {"Type": "Page", "Parent": pages_ref, "Contents": b.stream(page_content(lines)),
                "Resources": {"Font": fonts, "ProcSet": ["PDF", "Text"]}}
        if i == 0:
            page["Annots"] = links
        b.obj(page, ref=ref)
    b.obj({"Type": "Pages", "Kids": page_refs, "Count": len(page_refs),
           "MediaBox": [0, 0, 612, 792]}, ref=pages_ref)
    info = b.obj({"Title": b"A sample document", "Producer": b"examples/make_sample.py"})
    root = b.obj({"Type": "Catalog", "Pages": pages_ref})
    b.finish(root, trailer={"Info": info})
    return b.data()


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "sample.pdf")
    with open(out, "wb") as f:
        f.write(build())


if __name__ == "__main__":
    main()
