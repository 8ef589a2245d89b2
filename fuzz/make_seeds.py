#!/usr/bin/env python3
"""Makes the seed corpora of the fuzzing targets from the test suite's own
fixture makers: documents from tests/support/pdfwriter.py (plain, damaged,
with cross-reference and object streams, with every filter), encoded data for
each decoder, font programs, .Z files.

    make_seeds.py OUTPUT-DIRECTORY [SHRINKLE]

Writes OUTPUT-DIRECTORY/<target>/<name> for every target. Seeds that need a
tool (cjpeg for JPEG data, tiffcp for fax data, shrinkle for .Z files) are
left out when the tool is missing. A target's leading choice bytes (see
fuzz/*Targets.cpp) come first in each of its seeds."""

import os
import shutil
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "stream"))

import pdfwriter  # noqa: E402
from pdfwriter import HexString, PdfBuilder, Ref, simple_pdf  # noqa: E402
import xrefstreams  # noqa: E402

TEXT = (b"BT /F1 12 Tf 72 720 Td (Hello, world) Tj 0 -14 TD [(A) -120 (B)] TJ "
        b"(next) ' 1 2 (x) \" ET q 1 0 0 1 10 10 cm 0 0 m 10 10 l S Q "
        b"0.5 g 1 0 0 RG 10 10 50 50 re f /CS1 cs 1 scn BI /W 2 /H 1 /CS /G /BPC 8 ID \x10\x80 EI")


def hex_encode(data):
    return data.hex().encode() + b">"


def ascii85_encode(data):
    import base64
    return base64.a85encode(data) + b"~>"


def run_length_encode(data):
    out = b""
    for i in range(0, len(data), 100):
        piece = data[i:i + 100]
        out += bytes([len(piece) - 1]) + piece
    return out + bytes([0xFE]) + b"z" + b"\x80"


def documents():
    """Whole files: the converter's and the cross-reference reader's seeds."""
    docs = {}
    docs["plain"] = simple_pdf([TEXT, b"BT /F1 9 Tf (two) Tj ET"], fonts={"F1": "Helvetica"})
    docs["flate"] = simple_pdf([zlib.compress(TEXT)], fonts={"F1": "Times-Bold"},
                               stream_entries={"Filter": "FlateDecode"})
    docs["lzw"] = simple_pdf([pdfwriter.lzw_encode(TEXT)], fonts={"F1": "Courier"},
                             stream_entries={"Filter": "LZWDecode"})
    docs["hex-flate"] = simple_pdf([hex_encode(zlib.compress(TEXT))], fonts={"F1": "Helvetica"},
                                   stream_entries={"Filter": ["ASCIIHexDecode", "FlateDecode"]})
    docs["ascii85"] = simple_pdf([ascii85_encode(TEXT)], fonts={"F1": "Helvetica"},
                                 stream_entries={"Filter": "ASCII85Decode"})
    docs["runlength"] = simple_pdf([run_length_encode(TEXT)], fonts={"F1": "Helvetica"},
                                   stream_entries={"Filter": "RunLengthDecode"})
    full = docs["plain"]
    docs["no-xref"] = full[:full.rfind(b"xref")]
    docs["bad-startxref"] = full.replace(b"startxref\n", b"startxref\n9")
    # Images, a form and a link.
    b = PdfBuilder(version="1.4")
    img = b.stream(bytes(range(48)), Type="XObject", Subtype="Image", Width=4, Height=4,
                   ColorSpace="DeviceRGB", BitsPerComponent=8)
    gray = b.stream(zlib.compress(bytes(range(0, 256, 16)) * 4), Type="XObject",
                    Subtype="Image", Width=8, Height=8, ColorSpace="DeviceGray",
                    BitsPerComponent=8, Filter="FlateDecode",
                    DecodeParms={"Predictor": 1})
    form = b.stream(b"BT /F1 8 Tf (form) Tj ET /Im1 Do", Type="XObject", Subtype="Form",
                    FormType=1, BBox=[0, 0, 100, 100])
    font = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica"})
    content = b.stream(b"q 100 0 0 100 0 0 cm /Im1 Do /Im2 Do Q /Fm1 Do " + TEXT)
    page = b.reserve()
    pages = b.obj({"Type": "Pages", "Kids": [page], "Count": 1})
    link = b.obj({"Type": "Annot", "Subtype": "Link", "Rect": [0, 0, 50, 50],
                  "A": {"S": "URI", "URI": b"http://example.com/"}})
    b.obj({"Type": "Page", "Parent": pages, "MediaBox": [0, 0, 612, 792], "Contents": content,
           "Annots": [link],
           "Resources": {"Font": {"F1": font}, "XObject": {"Im1": img, "Im2": gray, "Fm1": form}}},
          ref=page)
    root = b.obj({"Type": "Catalog", "Pages": pages})
    b.finish(root)
    docs["images"] = b.data()
    # Cross-reference and object streams.
    b = PdfBuilder(version="1.5")
    content = b.stream(TEXT)
    page = b.reserve()
    pages_ref = b.reserve()
    ostm = xrefstreams.object_stream(b, [
        (page.num, {"Type": "Page", "Parent": pages_ref, "MediaBox": [0, 0, 612, 792],
                    "Contents": content, "Resources": {}}),
        (pages_ref.num, {"Type": "Pages", "Kids": [page], "Count": 1})])
    root = b.obj({"Type": "Catalog", "Pages": pages_ref})
    entries = xrefstreams.direct_entries(b)
    entries.update(xrefstreams.compressed_entries(ostm, [page.num, pages_ref.num]))
    xrefstreams.xref_stream(b, entries, size=max(entries) + 2, root=root)
    docs["xref-stream"] = b.data()
    return docs


def encrypted_documents(work, plain):
    """The plain document encrypted with an empty user password by qpdf: RC4
    of 40 and 128 bits, AES-128 and AES-256."""
    qpdf = shutil.which("qpdf")
    if not qpdf:
        return {}
    source = os.path.join(work, "plain.pdf")
    with open(source, "wb") as f:
        f.write(plain)
    docs = {}
    weak = ["--allow-weak-crypto"]
    for name, args in {"rc4-40": (weak, ["40"]), "rc4-128": (weak, ["128", "--use-aes=n"]),
                       "aes-128": ([], ["128", "--use-aes=y"]), "aes-256": ([], ["256"])}.items():
        out = os.path.join(work, name + ".pdf")
        r = subprocess.run([qpdf] + args[0] + ["--encrypt", "", "owner"] + args[1] +
                           ["--", source, out],
                           capture_output=True)
        if r.returncode in (0, 3) and os.path.exists(out):
            with open(out, "rb") as f:
                docs["encrypted-" + name] = f.read()
    return docs


def jpeg_seeds(work):
    cjpeg = shutil.which("cjpeg")
    if not cjpeg:
        return {}
    seeds = {}
    ppm = os.path.join(work, "in.ppm")
    with open(ppm, "wb") as f:
        f.write(b"P6\n16 8\n255\n" + bytes((x * 7 + y * 13) % 256 for y in range(8)
                                          for x in range(16 * 3)))
    for name, opts in {"baseline": [], "gray": ["-grayscale"], "q20": ["-quality", "20"],
                       "restart": ["-restart", "1"]}.items():
        r = subprocess.run([cjpeg] + opts + [ppm], capture_output=True)
        if r.returncode == 0:
            seeds[name] = r.stdout
    return seeds


def fax_seeds(work):
    """Strips of the fax test images, each behind the choice bytes that pick
    its parameters."""
    if not shutil.which("tiffcp"):
        return {}
    r = subprocess.run([sys.executable, os.path.join(HERE, "..", "tests", "stream",
                                                     "fax_images.py"), work],
                       capture_output=True)
    cases = os.path.join(work, "cases.txt")
    if r.returncode != 0 or not os.path.exists(cases):
        return {}
    widths = [1728, 8, 1, 13, 64, 100, 2560, 0]
    seeds = {}
    for line in open(cases):
        fields = line.split()
        strip, k, eol, align, columns, rows, eob, black = (fields[0], int(fields[2]),
                                                          *map(int, fields[3:]))
        kchoice = {0: 0, -1: 1}.get(k, 2)
        flags = (eol and 1) | (align and 2) | (0 if eob else 4) | (black and 8) | 16
        head = bytes([0, kchoice, flags])
        if columns in widths[:7]:
            head += bytes([widths.index(columns)])
        elif columns > 65536:
            continue
        else:
            head += bytes([7, (columns - 1) // 256, (columns - 1) % 256])
        head += bytes([min(rows, 255)])
        with open(os.path.join(work, strip), "rb") as f:
            seeds[os.path.basename(strip)] = head + f.read()
        if len(seeds) >= 12:
            break
    return seeds


def z_seeds(shrinkle):
    if not shrinkle or not os.path.exists(shrinkle):
        return {}
    seeds = {}
    for name, data, bits in [("text", TEXT * 20, []), ("zeros", bytes(20000), []),
                             ("bits9", TEXT * 5, ["-b", "9"]), ("bits12", bytes(range(256)) * 30,
                                                                 ["-b", "12"])]:
        r = subprocess.run([shrinkle, "-c"] + bits, input=data, capture_output=True)
        if r.returncode in (0, 2):
            seeds[name] = r.stdout
    return seeds


def type1_seeds():
    seeds = {"builder": pdfwriter.type1_font_program("Seed-Roman", {65: "A", 66: "B"})}
    urw = "/usr/share/fonts/type1/urw-base35"
    for name in ["NimbusSans-Regular.t1", "C059-Bold.t1"]:
        path = os.path.join(urw, name)
        if os.path.exists(path):
            seeds[name] = open(path, "rb").read()
    return seeds


def cff_table(path):
    """The CFF table of an OpenType font file."""
    import struct
    data = open(path, "rb").read()
    count = struct.unpack(">H", data[4:6])[0]
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        if tag == b"CFF ":
            return data[offset:offset + length]
    return None


def cff_seeds():
    seeds = {}
    otf = "/usr/share/fonts/opentype/urw-base35"
    for name in ["NimbusSans-Regular.otf", "NimbusMonoPS-Italic.otf"]:
        path = os.path.join(otf, name)
        if os.path.exists(path):
            table = cff_table(path)
            if table:
                seeds[name] = table
    return seeds


def write(out, target, seeds):
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name.replace("/", "_")), "wb") as f:
            f.write(data)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    shrinkle = sys.argv[2] if len(sys.argv) > 2 else None
    docs = documents()
    with tempfile.TemporaryDirectory() as work:
        encrypted = encrypted_documents(work, docs["images"])
        jpegs = jpeg_seeds(work)
        os.makedirs(os.path.join(work, "fax"))
        faxes = fax_seeds(os.path.join(work, "fax"))
    write(out, "converter", {n: bytes([i % 64]) + d for i, (n, d) in enumerate(docs.items())})
    # Choice bytes: the converter's 16 and the table's 2 ask for -decrypt.
    write(out, "converter", {n: bytes([16 | (8 if "aes-256" in n else 0)]) + d
                             for n, d in encrypted.items()})
    write(out, "xref", {n: bytes([1 if "stream" in n else 0]) + d for n, d in docs.items()})
    write(out, "xref", {n: bytes([3]) + d for n, d in encrypted.items()})
    write(out, "lexer", {n: d for n, d in docs.items() if n in ("plain", "images", "flate")})
    write(out, "content", {"text": TEXT, "form": b"/Fm1 Do /Im1 Do /CS2 cs 0.5 sc 0 0 5 5 re f"})
    write(out, "flate", {"text": b"\0" + zlib.compress(TEXT), "bytes": b"\1" +
                         zlib.compress(bytes(range(256)) * 8, 9), "stored": b"\0" +
                         zlib.compress(TEXT, 0)})
    write(out, "lzw", {"text": b"\1" + pdfwriter.lzw_encode(TEXT * 10),
                       "late": b"\0" + pdfwriter.lzw_encode(bytes(range(256)) * 20,
                                                            early_change=0)})
    write(out, "asciihex", {"text": b"\0" + hex_encode(TEXT), "spaced": b"\1" + b"4 8\n65 6c>"})
    write(out, "ascii85", {"text": b"\0" + ascii85_encode(TEXT), "z": b"\1" + b"zz!!~>"})
    write(out, "runlength", {"text": b"\0" + run_length_encode(TEXT)})
    write(out, "ccittfax", faxes)
    write(out, "dct", {n: b"\0" + d for n, d in jpegs.items()})
    write(out, "predictor", {"png-up": bytes([0, 3, 3, 3, 0, 4]) + bytes([2]) + bytes(12) * 1,
                             "tiff": bytes([1, 0, 3, 3, 0, 4]) + bytes(range(48)),
                             "paeth": bytes([0, 6, 4, 1, 0, 8]) + (bytes([4]) + bytes(8)) * 4})
    write(out, "type1", type1_seeds())
    write(out, "cff", cff_seeds())
    write(out, "expander", z_seeds(shrinkle))


if __name__ == "__main__":
    main()
