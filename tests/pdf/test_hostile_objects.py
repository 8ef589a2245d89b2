"""Hostile object syntax end to end: page content and stream objects that a
damaged or malicious file may hold. Each conversion must end normally (no
signal, no sanitizer report, no hang) with the messages named here."""

import os
import unittest

from conversion import ConversionTestCase
from pdfwriter import PdfBuilder, simple_pdf

FONTS = {"F1": "Helvetica"}


def text_page(content):
    return b"BT /F1 12 Tf 72 720 Td " + content + b" ET"


class HostileObjectsTest(ConversionTestCase):
    TIMEOUT = 60

    def convert(self, data):
        result = super().convert(data)
        self.assertGreaterEqual(result.status, 0, result)
        self.assertNotIn(b"Sanitizer", result.stderr)
        self.assertNotIn(b"runtime error", result.stderr)
        return result

    def page_html(self):
        return self.read("doc.html")

    def test_raw_line_break_inside_a_string_keeps_the_text(self):
        for name, content in [("crlf", b"(left\r\nright) Tj"), ("lf", b"(left\nright) Tj"),
                              ("cr", b"(left\rright) Tj")]:
            with self.subTest(name):
                result = self.convert(simple_pdf([text_page(content)], fonts=FONTS))
                self.assertEqual(result.status, 0, result)
                self.assertEqual(result.stderr, b"")
                html = self.page_html()
                self.assertIn(b"left", html)
                self.assertIn(b"right", html)

    def test_deep_nesting_in_content(self):
        result = self.convert(simple_pdf([b"[" * 100000 + b"]" * 100000], fonts=FONTS))
        self.assertEqual(result.status, 0, result)
        self.assertEqual(result.stderr.count(b"Arrays and dictionaries nested too deeply"), 1)

    def test_long_name_and_command_in_content(self):
        content = b"/" + b"n" * 5000 + b" " + b"c" * 5000
        result = self.convert(simple_pdf([content], fonts=FONTS))
        self.assertEqual(result.status, 0, result)
        # The name keeps 127 bytes and drops one; the rest of it and the command
        # come as commands of 127 bytes, each dropping one more.
        self.assertEqual(result.stderr.count(b"Name token too long"), 1)
        self.assertEqual(result.stderr.count(b"Command token too long"), 38 + 39)

    def content_stream_document(self, **stream):
        b = PdfBuilder()
        pages = b.reserve()
        contents = b.stream(text_page(b"(shown) Tj"), **stream)
        page = b.obj({"Type": "Page", "Parent": pages, "MediaBox": [0, 0, 612, 792],
                      "Contents": contents, "Resources": {}})
        b.obj({"Type": "Pages", "Kids": [page], "Count": 1}, ref=pages)
        root = b.obj({"Type": "Catalog", "Pages": pages})
        b.finish(root)
        return b.data()

    def test_negative_length(self):
        result = self.convert(self.content_stream_document(length=-40))
        self.assertEqual(result.status, 0, result)
        self.assertIn(b"Bad 'Length' attribute in stream", result.stderr)

    def test_length_past_the_end_of_the_file(self):
        result = self.convert(self.content_stream_document(length=10 ** 9))
        self.assertEqual(result.status, 0, result)
        self.assertIn(b"Missing 'endstream'", result.stderr)

    def test_objects_beyond_four_gib(self):
        # Everything after the header lies 5 GiB into the file, in a hole of
        # a sparse file: offsets, stream data and message positions need all
        # their digits.
        gap = 5 << 30
        b = PdfBuilder()
        header_end = b.offset()
        b.hole(gap)
        b, root = simple_pdf([text_page(b"(far away) Tj { ")], fonts=FONTS, builder=b,
                             finish=False)
        b.finish(root)
        path = b.save(os.path.join(self.dir, "doc.pdf"))
        if os.stat(path).st_blocks * 512 > 1 << 20:
            self.skipTest("no sparse files here")
        brace = gap + b.data().index(b"{ ")
        result = self.run_skrivel("-noframes", "doc.pdf")
        self.assertEqual(result.status, 0, result)
        self.assertIn(b"Error (%d): Illegal character '{'\n" % (brace + 1), result.stderr)
        self.assertIn(b"far away", self.page_html())

    def test_truncated_files(self):
        data = simple_pdf([text_page(b"(cut) Tj")], fonts=FONTS)
        for cut in range(0, len(data), max(1, len(data) // 40)):
            with self.subTest(cut=cut):
                self.convert(data[:cut])


if __name__ == "__main__":
    unittest.main()
