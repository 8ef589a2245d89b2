"""The ASCIIHex, ASCII85 and RunLength filters, and the fax decoder in inline
images, end to end: a document as ReportLab writes it (page content in
ASCII85 over Flate) converts with its text; content streams in each filter,
alone and in chains, show the same page as the plain stream; malformed hex
data is reported at its file offset; and an inline image whose data one of
these filters decodes is read no further than its end, so the operators
behind it still run."""

import base64
import os
import shutil
import subprocess
import tempfile
import unittest
import zlib

from externaltools import require_python_with
from pdfwriter import run, simple_pdf, skrivel

CONTENT = b"".join(b"BT /F1 12 Tf 72 %d Td (Line %d went through the filters) Tj ET\n"
                   % (720 - 14 * (i % 50), i) for i in range(80))

REPORTLAB_SCRIPT = r'''
import sys
from reportlab.lib.pagesizes import A4
from reportlab.pdfgen import canvas

c = canvas.Canvas(sys.argv[1], pagesize=A4)
for page in range(1, 3):
    c.setFont("Helvetica", 12)
    for line in range(1, 31):
        c.drawString(72, 800 - 20 * line, "Page %d line %d of the report" % (page, line))
    c.setFont("Times-Bold", 16)
    c.drawString(72, 140, "Total for page %d" % page)
    c.showPage()
c.save()
'''


def document(content, **stream_entries):
    return simple_pdf([content], fonts={"F1": "Helvetica"}, stream_entries=stream_entries)


def hex_encode(data):
    lines = [data[i:i + 32].hex().encode() for i in range(0, len(data), 32)]
    return b"\n".join(lines) + b">"


def a85_encode(data, spaced=False):
    text = base64.a85encode(data, wrapcol=72) + b"~>"
    if spaced:
        # White space inside groups, as some writers leave it.
        text = b" \t".join(text[i:i + 3] for i in range(0, len(text), 3))
    return text


def run_length_encode(data):
    out = bytearray()
    i = 0
    while i < len(data):
        run = 1
        while i + run < len(data) and run < 128 and data[i + run] == data[i]:
            run += 1
        if run > 1:
            out += bytes([257 - run, data[i]])
            i += run
        else:
            literal = data[i:i + 128]
            out += bytes([len(literal) - 1]) + literal
            i += len(literal)
    return bytes(out) + b"\x80"


class AsciiFiltersTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="ascii-filters-test-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def convert_file(self, name):
        return run([skrivel(), "-stdout", name], cwd=self.dir)

    def convert(self, pdf):
        name = os.path.join(self.dir, "doc.pdf")
        with open(name, "wb") as f:
            f.write(pdf)
        return self.convert_file(name)

    def plain(self):
        result = self.convert(document(CONTENT))
        if b"went through the filters" not in result.stdout:
            self.skipTest("the converter does not show page text yet")
        return result

    def test_reportlab_document_converts_with_its_text(self):
        self.plain()
        python = require_python_with(self, "reportlab", "python3-reportlab")
        name = os.path.join(self.dir, "report.pdf")
        subprocess.run([python, "-c", REPORTLAB_SCRIPT, name], check=True)
        with open(name, "rb") as f:
            self.assertIn(b"/Filter [ /ASCII85Decode /FlateDecode ]", f.read())
        result = self.convert_file(name)
        self.assertEqual(result.status, 0, result)
        self.assertNotIn(b"Error", result.stderr)
        for page in (1, 2):
            for line in (1, 17, 30):
                self.assertIn(b"Page %d line %d of the report" % (page, line), result.stdout)
            self.assertIn(b"Total for page %d" % page, result.stdout)

    def test_decodes_like_the_plain_stream(self):
        plain = self.plain()
        rows = [
            ("hex", hex_encode(CONTENT), "ASCIIHexDecode"),
            ("hex abbreviated", hex_encode(CONTENT), "AHx"),
            ("base 85", a85_encode(CONTENT), "ASCII85Decode"),
            ("base 85 with spaced groups", a85_encode(CONTENT, spaced=True), "A85"),
            ("run length", run_length_encode(CONTENT), "RunLengthDecode"),
            ("run length abbreviated", run_length_encode(CONTENT), "RL"),
            ("base 85 over flate", a85_encode(zlib.compress(CONTENT)),
             ["ASCII85Decode", "FlateDecode"]),
            ("hex over flate", hex_encode(zlib.compress(CONTENT)), ["AHx", "Fl"]),
            ("run length over hex", run_length_encode(hex_encode(CONTENT)),
             ["RunLengthDecode", "ASCIIHexDecode"]),
            ("hex over base 85", hex_encode(a85_encode(CONTENT)),
             ["ASCIIHexDecode", "ASCII85Decode"]),
        ]
        for name, data, filters in rows:
            with self.subTest(name):
                result = self.convert(document(data, Filter=filters))
                self.assertEqual(result.status, 0, result)
                self.assertNotIn(b"Error", result.stderr)
                self.assertEqual(result.stdout, plain.stdout)

    def test_illegal_hex_character_is_reported_at_its_offset(self):
        self.plain()
        data = hex_encode(CONTENT)
        # The low digit of a blank: the byte keeps its high digit and stays
        # a blank.
        at = next(i for i in range(0, len(data), 2) if data[i:i + 2] == b"20" and i > 30) + 1
        broken = data[:at] + b"x" + data[at + 1:]
        pdf = document(broken, Filter="ASCIIHexDecode")
        result = self.convert(pdf)
        self.assertEqual(result.status, 0, result)
        message = (b"Error (%d): Illegal character <78> in ASCIIHex stream\n"
                   % (pdf.index(broken) + at + 1))
        self.assertEqual(result.stderr.replace(b"Page-1\n", b""), message)
        self.assertIn(b"Line 79 went through the filters", result.stdout)

    def test_damaged_flate_data_under_base_85_is_reported_where_its_text_ends(self):
        self.plain()
        text = a85_encode(zlib.compress(CONTENT)[:-300])
        pdf = document(text, Filter=["ASCII85Decode", "FlateDecode"])
        result = self.convert(pdf)
        self.assertEqual(result.status, 0, result)
        # Behind the "~" of the end marker; its ">" is never read.
        self.assertIn(b"Error (%d): Unexpected end of file in flate stream\n"
                      % (pdf.index(text) + len(text) - 1), result.stderr)
        self.assertIn(b"Line 0 went through the filters", result.stdout)

    def test_operators_behind_an_inline_image_run(self):
        self.plain()
        pixels = bytes(range(0, 256, 8)) * 2
        fax_rows = bytes([0b10011100, 0b11000000])  # two rows of white 8, one-dimensional
        rows = [
            ("hex", b"/F /AHx", hex_encode(pixels)),
            ("base 85", b"/F /A85", a85_encode(pixels)),
            ("run length", b"/F /RL", run_length_encode(pixels)),
            ("base 85 over flate", b"/F [/A85 /Fl]", a85_encode(zlib.compress(pixels))),
        ]
        for name, filters, data in rows:
            with self.subTest(name):
                content = (b"q 32 0 0 2 72 600 cm BI /W 32 /H 2 /BPC 8 /CS /G " + filters
                           + b" ID " + data
                           + b"EI Q\nBT /F1 12 Tf 72 500 Td (Behind the image) Tj ET\n")
                result = self.convert(document(content))
                self.assertEqual(result.status, 0, result)
                self.assertNotIn(b"Error", result.stderr)
                self.assertIn(b"Behind the image", result.stdout)
        with self.subTest("fax rows counted"):
            content = (b"q 8 0 0 2 72 600 cm BI /W 8 /H 2 /IM true /BPC 1 /F /CCF"
                       b" /DP << /Columns 8 /Rows 2 /EndOfBlock false >> ID "
                       + fax_rows
                       + b"EI Q\nBT /F1 12 Tf 72 500 Td (Behind the image) Tj ET\n")
            result = self.convert(document(content))
            self.assertEqual(result.status, 0, result)
            self.assertNotIn(b"Error", result.stderr)
            self.assertIn(b"Behind the image", result.stdout)


if __name__ == "__main__":
    unittest.main()
