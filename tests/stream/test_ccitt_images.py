"""Fax-coded images end to end: bitmaps coded by libtiff's tiffcp (Group 4,
Group 3 one-dimensional and mixed, with fill bits before the end-of-line
codes) and placed as inline images on a page come out of the complex layout
as PBM files of the same pixels, and the text behind each image still shows:
the decoder reads no further than the image's rows."""

import os
import sys
import tempfile
import unittest

from conversion import ConversionTestCase
from externaltools import require_tool
from pdfwriter import simple_pdf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fax_images import bitmap_patterns, coded_strip, pack, write_plain_tiff  # noqa: E402

WIDTH, HEIGHT = 203, 97

# (name, tiffcp option, DecodeParms entries besides Columns and BlackIs1)
CODINGS = [
    ("group 4", "g4", b"/K -1"),
    ("group 4 counted rows", "g4", b"/K -1 /Rows 97 /EndOfBlock false"),
    ("group 3 one-dimensional", "g3:1d", b"/K 0 /EndOfLine true"),
    ("group 3 with fill", "g3:1d:fill", b"/K 0 /EndOfLine true"),
    ("group 3 with fill, aligned", "g3:1d:fill", b"/K 0 /EndOfLine true /EncodedByteAlign true"),
    ("group 3 mixed with fill", "g3:2d:fill", b"/K 4 /EndOfLine true"),
]


class CcittImagesTest(ConversionTestCase):
    def test_images_come_out_as_their_bitmaps(self):
        tiffcp = require_tool(self, "tiffcp", "libtiff-tools")
        bits = pack(bitmap_patterns(WIDTH, HEIGHT))
        # The decoder's bits behind each row are 0 before BlackIs1 inverts
        # them, so the file has 1s there.
        row_bytes = (WIDTH + 7) // 8
        tail = 0xFF >> (WIDTH % 8)
        expected = bytes(b | tail if i % row_bytes == row_bytes - 1 else b
                         for i, b in enumerate(bits))
        with tempfile.TemporaryDirectory() as work:
            plain = os.path.join(work, "plain.tif")
            write_plain_tiff(plain, WIDTH, HEIGHT, bits)
            for name, option, params in CODINGS:
                with self.subTest(name):
                    strip = coded_strip(tiffcp, plain, os.path.join(work, "coded.tif"), option,
                                        HEIGHT)
                    content = (b"q 203 0 0 97 72 600 cm BI /W 203 /H 97 /IM true /BPC 1 /F /CCF"
                               b" /DP << /Columns 203 /BlackIs1 true " + params + b" >> ID "
                               + strip + b"\nEI Q\n"
                               b"BT /F1 12 Tf 72 500 Td (Behind the image) Tj ET\n")
                    self.write("doc.pdf", simple_pdf([content], fonts={"F1": "Helvetica"}))
                    result = self.run_skrivel("-c", "doc.pdf", "doc.html")
                    self.assertEqual(result.status, 0, result)
                    self.assertNotIn(b"Error", result.stderr)
                    self.assertEqual(self.read("doc-1_1.pbm"),
                                     b"P4\n%d %d\n" % (WIDTH, HEIGHT) + expected)
                    self.assertIn(b"Behind the image", self.read("doc-1.html"))


if __name__ == "__main__":
    unittest.main()
