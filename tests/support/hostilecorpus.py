#!/usr/bin/env python3
"""The hostile corpus: files a hostile user would feed the converter and the
expander, each small on disk and made to cost time, memory or messages
without bound when nothing bounds them.

    hostilecorpus.py DIRECTORY      writes every case as DIRECTORY/NAME.pdf
                                    or DIRECTORY/NAME.Z

cases() gives {name: bytes}; a name ending in ".Z" is a .Z file for
"shrinkle -d", every other one a PDF document."""

import os
import sys
import zlib

from pdfwriter import PdfBuilder, Raw, simple_pdf

FONTS = {"F1": "Helvetica"}
GIB = 1 << 30


def deflated_zeros(count):
    """A zlib stream of count (at least 300) zero bytes in one fixed-code
    block: a literal zero, then matches of 258 bytes at distance 1. A match
    is 13 bits, so behind the first three bytes (header, literal, one match)
    each group of eight matches is the same 13 bytes, repeated."""
    def reversed_code(code, width):
        return int(format(code, "0%db" % width)[::-1], 2)

    literal_zero = reversed_code(0x30, 8)
    match = reversed_code(0xC5, 8)  # length 258; distance code 0 is five 0 bits
    groups, rest = divmod((count - 1) // 258 - 1, 8)
    tail = (count - 1) % 258
    head = 1 | (1 << 1) | (literal_zero << 3) | (match << 11)
    group = sum(match << (13 * i) for i in range(8)).to_bytes(13, "little")
    bits, used = 0, 0
    for _ in range(rest):
        bits |= match << used
        used += 13
    for _ in range(tail):
        bits |= literal_zero << used
        used += 8
    used += 7  # end of block, code 256: seven 0 bits
    trailer = bits.to_bytes((used + 7) // 8, "little")
    adler = ((count % 65521) << 16) | 1
    return (b"\x78\x01" + head.to_bytes(3, "little") + group * groups + trailer +
            adler.to_bytes(4, "big"))


class CodeWriter:
    """Codes packed most significant bit first (PDF LZW) or least
    significant bit first (.Z)."""

    def __init__(self, msb_first):
        self.msb_first = msb_first
        self.out = bytearray()
        self.bits = 0
        self.count = 0

    def emit(self, code, width):
        if self.msb_first:
            self.bits = (self.bits << width) | code
            self.count += width
            while self.count >= 8:
                self.count -= 8
                self.out.append((self.bits >> self.count) & 0xFF)
            self.bits &= (1 << self.count) - 1
        else:
            self.bits |= code << self.count
            self.count += width
            while self.count >= 8:
                self.out.append(self.bits & 0xFF)
                self.bits >>= 8
                self.count -= 8

    def data(self):
        if self.count:
            self.out.append((self.bits << (8 - self.count)) & 0xFF if self.msb_first
                            else self.bits & 0xFF)
        return bytes(self.out)


def lzw_zeros(count):
    """PDF LZW codes of count zero bytes: each new code is one zero longer
    than the one before until the table is full, then the longest string
    over and over (no CLEAR), so a megabyte of codes gives gigabytes."""
    w = CodeWriter(True)
    width = 9
    w.emit(256, width)
    w.emit(0, width)
    made, code, longest = 1, 258, 1
    while made < count:
        if code < 4096:
            length = code - 256  # code 258 stands for two zeros, and so on
            emit_code = code
            code += 1
            if code + 1 > (1 << width) and width < 12:
                width += 1
        else:
            length, emit_code = longest, 4095
        if code <= 4096:
            longest = length
        w.emit(emit_code, width)
        made += length
    w.emit(257, width)
    return w.data()


def z_looping(maxbits, codes):
    """A .Z file whose every code (up to codes of them) is the next free one
    (K w K w K ...): the strings grow by one byte per code, each a chain of
    prefixes as long as the table so far, and then the last one over and
    over. The output grows with the square of the codes: a full 16-bit
    table alone gives two gigabytes, rightly, so the cases stay smaller."""
    w = CodeWriter(False)
    header = bytes([0x1F, 0x9D, 0x80 | maxbits])
    width, next_free = 9, 257
    w.emit(ord("a"), width)
    for _ in range(codes):
        if next_free >= (1 << maxbits):
            break
        w.emit(next_free, width)
        next_free += 1
        if next_free > (1 << width) - 1 and width < maxbits:
            # The width grows in groups of codes; pad to a group of 8 codes.
            width += 1
    for _ in range(2000):
        w.emit(next_free - 1, width)
    return header + w.data()


def z_code_beyond_next_free():
    w = CodeWriter(False)
    for code in (ord("a"), 400, ord("b")):
        w.emit(code, 9)
    return bytes([0x1F, 0x9D, 0x90]) + w.data()


def finish_one_page(b, content, resources, **page_entries):
    """Writes the page tree of one letter-size page and the catalog, then the
    cross-reference section; the file's bytes."""
    page = b.reserve()
    pages = b.obj({"Type": "Pages", "Kids": [page], "Count": 1})
    entries = {"Type": "Page", "Parent": pages, "MediaBox": [0, 0, 612, 792],
               "Contents": content, "Resources": resources}
    entries.update(page_entries)
    b.obj(entries, ref=page)
    b.finish(b.obj({"Type": "Catalog", "Pages": pages}))
    return b.data()


def many_text_operators(count):
    return b"BT /F1 1 Tf " + b"1 0 Td (a) Tj\n" * count + b"ET"


def flate_page(content):
    return simple_pdf([zlib.compress(content, 9)], fonts=FONTS,
                      stream_entries={"Filter": "FlateDecode"})


def unterminated_object(references):
    b = PdfBuilder()
    junk = b.obj(Raw(b"<< /Junk [" + b"1 " * (1 << 19)))
    font = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica"})
    content = b.stream(b"BT /F1 12 Tf 72 720 Td (text) Tj ET")
    xobjects = {"X%d" % i: junk for i in range(references)}
    return finish_one_page(b, [content] + [junk] * references,
                           {"Font": {"F1": font}, "XObject": xobjects})


def junk_with_trailers(count):
    # The document's own trailer first, then thousands naming no object.
    doc = simple_pdf([b"BT /F1 12 Tf 72 720 Td (found) Tj ET"], fonts=FONTS)
    cut = doc.rfind(b"\nxref") + 1
    own = doc[doc.index(b"trailer", cut):doc.index(b"startxref", cut)]
    body = own + b"".join(b"%d 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
                    b"trailer\n<< /Root %d 0 R /Size 9 >>\n" % (i + 10, 99999 + i)
                    for i in range(count))
    return b"%PDF-1.3\n" + b"garbage " * 1000 + doc[9:cut] + body


def deep_nesting(depth):
    b = PdfBuilder()
    deep = b.obj(Raw(b"[" * depth + b"<<" * depth))
    content = b.stream(b"[" * depth + b" << " * depth + b" BT /F1 12 Tf (t) Tj ET")
    font = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica"})
    return finish_one_page(b, content, {"Font": {"F1": font}}, Deep=deep)


def xref_loop(self_loop):
    """Sections whose Prev leads back to themselves, or to each other."""
    doc = simple_pdf([b"BT /F1 12 Tf 72 720 Td (loop) Tj ET"], fonts=FONTS)
    start = doc.rfind(b"\nxref") + 1
    table = doc[start:doc.index(b"trailer", start)]
    trailer = doc[doc.index(b"<<", start):doc.index(b">>", start)]

    def section(prev):
        return table + b"trailer\n" + trailer + b" /Prev %010d >>\n" % prev

    if self_loop:
        return doc[:start] + section(start) + b"startxref\n%d\n%%%%EOF\n" % start
    second = start + len(section(0))
    return (doc[:start] + section(second) + section(start) +
            b"startxref\n%d\n%%%%EOF\n" % second)


def xref_stream_loop():
    """A cross-reference stream whose Prev names itself (read with
    -xrefstreams)."""
    b = PdfBuilder(version="1.5")
    content = b.stream(b"BT /F1 12 Tf 72 720 Td (loop) Tj ET")
    font = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica"})
    page = b.reserve()
    pages = b.obj({"Type": "Pages", "Kids": [page], "Count": 1})
    b.obj({"Type": "Page", "Parent": pages, "MediaBox": [0, 0, 612, 792], "Contents": content,
           "Resources": {"Font": {"F1": font}}}, ref=page)
    root = b.obj({"Type": "Catalog", "Pages": pages})
    at = b.offset()
    num = b.next_num
    rows = [(0, 0, 255)] + [(1, b.offsets[(n, 0)], 0) for n in range(1, num)] + [(1, at, 0)]
    data = b"".join(bytes([t]) + o.to_bytes(4, "big") + g.to_bytes(1, "big")
                    for t, o, g in rows)
    b.stream(data, Type="XRef", Size=num + 1, W=[1, 4, 1], Root=root, Prev=at)
    b.raw(b"startxref\n%d\n%%%%EOF\n" % at)
    return b.data()


def huge_size():
    doc = simple_pdf([b"BT /F1 12 Tf 72 720 Td (size) Tj ET"], fonts=FONTS)
    return doc.replace(b"/Size ", b"/Size 2147483647 /Old ", 1)


def self_length():
    b = PdfBuilder()
    content = b.reserve()
    b.stream(b"BT /F1 12 Tf 72 720 Td (self) Tj ET", ref=content, length=content)
    font = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica"})
    return finish_one_page(b, content, {"Font": {"F1": font}})


def page_tree_cycle():
    b = PdfBuilder()
    content = b.stream(b"BT /F1 12 Tf 72 720 Td (cycle) Tj ET")
    pages = b.reserve()
    inner = b.reserve()
    page = b.obj({"Type": "Page", "Parent": pages, "MediaBox": [0, 0, 612, 792],
                  "Contents": content, "Resources": {}})
    b.obj({"Type": "Pages", "Kids": [page, pages, inner], "Count": 3}, ref=inner)
    b.obj({"Type": "Pages", "Kids": [inner, page, pages], "Count": 2}, ref=pages)
    b.finish(b.obj({"Type": "Catalog", "Pages": pages}))
    return b.data()


def form_cycle():
    b = PdfBuilder()
    first, second = b.reserve(), b.reserve()
    res = {"XObject": {"A": first, "B": second}}
    b.stream(b"/B Do /A Do /B Do", ref=first, Type="XObject", Subtype="Form",
             BBox=[0, 0, 9, 9], FormType=1, Resources=res)
    b.stream(b"/A Do /B Do /A Do", ref=second, Type="XObject", Subtype="Form",
             BBox=[0, 0, 9, 9], FormType=1, Resources=res)
    content = b.stream(b"/A Do " * 50)
    return finish_one_page(b, content, res)


def huge_images():
    b = PdfBuilder()
    zeros = zlib.compress(bytes(1 << 20), 9)
    rgb = b.stream(zeros, Type="XObject", Subtype="Image", Width=100000, Height=100000,
                   ColorSpace="DeviceRGB", BitsPerComponent=8, Filter="FlateDecode")
    mask = b.stream(zeros, Type="XObject", Subtype="Image", Width=100000, Height=100000,
                    ImageMask=True, Filter="FlateDecode")
    content = b.stream(b"q 600 0 0 700 0 0 cm /Im1 Do /Im2 Do Q "
                       b"BI /W 100000 /H 100000 /CS /G /BPC 8 /F /Fl ID " + zeros + b" EI")
    return finish_one_page(b, content, {"XObject": {"Im1": rgb, "Im2": mask}})


def absurd_fonts():
    b = PdfBuilder()
    program = (b"%!PS-AdobeFont-1.0: Absurd\n/FontName /Absurd def\n"
               b"/Encoding 2147483647 array\n0 1 2147483646 {1 index exch /.notdef put} for\n"
               b"dup 4000000000 /A put\ndup -5 /B put\nreadonly def\ncurrentfile eexec\n"
               + b"0" * 64 + b"\ncleartomark\n")
    type1 = b.stream(program, Length1=len(program), Length2=0, Length3=0)
    # An index claiming 65535 entries with offsets of four bytes, and nothing
    # behind it.
    cff = b.stream(bytes([1, 0, 4, 4]) + b"\xff\xff\x04" + b"\xff" * 64, Subtype="Type1C")
    desc1 = b.obj({"Type": "FontDescriptor", "FontName": "Absurd", "Flags": 32,
                   "FontFile": type1})
    desc2 = b.obj({"Type": "FontDescriptor", "FontName": "AbsurdC", "Flags": 32,
                   "FontFile3": cff})
    f1 = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": "Absurd",
                "FirstChar": -2147483648, "LastChar": 2147483647, "Widths": [500] * 1000,
                "FontDescriptor": desc1,
                "Encoding": {"Differences": [2147483647, "A", -2147483648, "B"]}})
    f2 = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": "AbsurdC",
                "FirstChar": 0, "LastChar": 100000000, "Widths": [1] * 10,
                "FontDescriptor": desc2})
    content = b.stream(b"BT /F1 12 Tf 72 720 Td (AB) Tj /F2 12 Tf (AB) Tj ET")
    return finish_one_page(b, content, {"Font": {"F1": f1, "F2": f2}})


def lzw_looping_in_content():
    """LZWDecode content whose codes make the longest strings the table
    allows, over and over."""
    return simple_pdf([lzw_zeros(64 << 20)], fonts=FONTS,
                      stream_entries={"Filter": "LZWDecode"})


def cases():
    """Every case, by name."""
    return {
        "flate-zeros": simple_pdf([deflated_zeros(2 * GIB)], fonts=FONTS,
                                  stream_entries={"Filter": "FlateDecode"}),
        "lzw-zeros": simple_pdf([lzw_zeros(2 * GIB)], fonts=FONTS,
                                stream_entries={"Filter": "LZWDecode"}),
        "unterminated-object": unterminated_object(5000),
        "text-operators": flate_page(many_text_operators(10 ** 6)),
        "many-trailers": junk_with_trailers(3000),
        "deep-nesting": deep_nesting(100000),
        "xref-self-loop": xref_loop(True),
        "xref-stream-loop": xref_stream_loop(),
        "huge-size": huge_size(),
        "self-length": self_length(),
        "page-tree-cycle": page_tree_cycle(),
        "form-cycle": form_cycle(),
        "huge-images": huge_images(),
        "absurd-fonts": absurd_fonts(),
        "lzw-long-strings": lzw_looping_in_content(),
        "looping-prefixes-12.Z": z_looping(12, 5000),
        "looping-prefixes-16.Z": z_looping(16, 12000),
        "code-beyond-next.Z": z_code_beyond_next_free(),
    }


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, data in cases().items():
        path = os.path.join(sys.argv[1], name if name.endswith(".Z") else name + ".pdf")
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
