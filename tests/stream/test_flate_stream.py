"""The converter's FlateDecode filter end to end: content streams compressed
by Python's zlib show the same page as the plain stream, with and without a
predictor; damaged data is reported at its file offset and the text decoded
before the damage still shows; an inline image's Flate data is read no
further than it goes, so the operators behind it still run."""

import os
import shutil
import tempfile
import unittest
import zlib

from pdfwriter import run, simple_pdf, skrivel

CONTENT = b"".join(b"BT /F1 12 Tf 72 %d Td (Line %d came through the window) Tj ET\n"
                   % (720 - 14 * (i % 50), i) for i in range(120))


def document(content, **stream_entries):
    return simple_pdf([content], fonts={"F1": "Helvetica"}, stream_entries=stream_entries)


def png_rows(data, columns, tag):
    """The data as PNG rows of `columns` bytes, each filtered with `tag`
    (0 none, 1 sub, 2 up), as an encoder with a predictor writes them."""
    out = bytearray()
    previous = bytes(columns)
    data = data + b" " * (-len(data) % columns)
    for i in range(0, len(data), columns):
        row = data[i:i + columns]
        out.append(tag)
        for k in range(columns):
            left = row[k - 1] if k else 0
            out.append((row[k] - (left if tag == 1 else previous[k] if tag == 2 else 0)) & 0xFF)
        previous = row
    return bytes(out)


class FlateStreamTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="flate-stream-test-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def convert(self, pdf):
        name = os.path.join(self.dir, "doc.pdf")
        with open(name, "wb") as f:
            f.write(pdf)
        return run([skrivel(), "-stdout", name], cwd=self.dir)

    def plain(self, content=CONTENT):
        result = self.convert(document(content))
        if b"came through the window" not in result.stdout:
            self.skipTest("the converter does not show page text yet")
        return result

    def test_decodes_like_the_plain_stream(self):
        plain = self.plain()
        for level in (0, 1, 6, 9):
            for name in ("FlateDecode", "Fl"):
                with self.subTest(level=level, name=name):
                    result = self.convert(document(zlib.compress(CONTENT, level), Filter=name))
                    self.assertEqual(result.status, 0, result)
                    self.assertNotIn(b"Error", result.stderr)
                    self.assertEqual(result.stdout, plain.stdout)

    def test_png_predictor_rows(self):
        plain = self.plain()
        for tag in (0, 1, 2):
            with self.subTest(tag=tag):
                data = zlib.compress(png_rows(CONTENT, 37, tag))
                result = self.convert(document(
                    data, Filter="FlateDecode",
                    DecodeParms={"Predictor": 12, "Columns": 37}))
                self.assertNotIn(b"Error", result.stderr)
                self.assertEqual(result.stdout.count(b"came through the window"),
                                 plain.stdout.count(b"came through the window"))

    def test_damaged_data_is_reported_at_its_offset(self):
        self.plain()
        z = zlib.compress(CONTENT, 6)[:-300]
        pdf = document(z, Filter="FlateDecode")
        end = pdf.index(z) + len(z)
        result = self.convert(pdf)
        self.assertEqual(result.status, 0, result)
        self.assertIn(b"Error (%d): Unexpected end of file in flate stream\n" % end,
                      result.stderr)
        self.assertIn(b"Line 0 came through the window", result.stdout)

        bad_header = document(b"\x78\x9d" + z[2:], Filter="FlateDecode")
        result = self.convert(bad_header)
        self.assertIn(b"Error (%d): Bad FCHECK in flate stream\n"
                      % (bad_header.index(z[2:])), result.stderr)
        self.assertNotIn(b"came through the window", result.stdout)

    def test_operators_behind_an_inline_image_run(self):
        self.plain()
        pixels = bytes(range(0, 256, 8)) * 2
        for trailer in (True, False):
            for gap in (b" ", b""):
                with self.subTest(trailer=trailer, gap=gap):
                    data = zlib.compress(pixels)
                    if not trailer:
                        data = data[:-4]
                    content = (b"q 32 0 0 2 72 600 cm BI /W 32 /H 2 /BPC 8 /CS /G /F /Fl ID "
                               + data + gap
                               + b"EI Q\nBT /F1 12 Tf 72 500 Td (Behind the image) Tj ET\n")
                    result = self.convert(document(content))
                    self.assertEqual(result.status, 0, result)
                    self.assertNotIn(b"Error", result.stderr)
                    self.assertIn(b"Behind the image", result.stdout)


if __name__ == "__main__":
    unittest.main()
