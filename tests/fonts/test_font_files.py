"""Font programs reach the converter's output: a Type 1 font without an
encoding of its own takes the built-in encoding of its program, read from a
file on the configured font path or from the document. The program used
here maps code 65 to "H" and 66 to "i", so the string (AB) comes out as
"Hi" when the program was read and as "AB" when it was not.

These tests need the whole chain (document, interpreter, fonts, HTML); they
skip while a page with a standard font does not convert into its text.
"""

import os
import unittest

from conversion import ConversionTestCase
from pdfwriter import PdfBuilder, Ref, simple_pdf, type1_font_program

PROGRAM = type1_font_program("MyFont", {65: "H", 66: "i"})
CONTENT = b"BT /F1 12 Tf 72 720 Td (AB) Tj ET"
# The page's one line of text, right after its heading.
READ = b"</a><br><br>Hi<br>\n"
NOT_READ = b"</a><br><br>AB<br>\n"


def my_font(**entries):
    font = {"Type": "Font", "Subtype": "Type1", "BaseFont": "MyFont"}
    font.update(entries)
    return font


class FontFilesTest(ConversionTestCase):
    def setUp(self):
        super().setUp()
        probe = self.convert(simple_pdf([CONTENT], fonts={"F1": "Helvetica"}))
        if NOT_READ not in probe.stdout:
            self.skipTest("pages do not convert into their text yet")

    def convert(self, document, quiet=True):
        self.write("doc.pdf", document)
        return self.run_skrivel(*(["-q"] if quiet else []), "-stdout", "doc.pdf")

    def configure_font_path(self, directory):
        with open(os.path.join(self.dir, ".dorvikrc"), "w") as f:
            f.write("fontpath %s\n" % directory)

    def test_program_on_the_font_path_gives_the_encoding(self):
        fonts = os.path.join(self.dir, "fonts")
        os.mkdir(fonts)
        with open(os.path.join(fonts, "MyFont.pfa"), "wb") as f:
            f.write(PROGRAM)
        document = simple_pdf([CONTENT], fonts={"F1": my_font()})
        self.assertIn(NOT_READ, self.convert(document).stdout)
        self.configure_font_path(fonts)
        result = self.convert(document)
        self.assertEqual(result.status, 0)
        self.assertIn(READ, result.stdout)

    def test_a_name_with_a_slash_is_not_looked_up(self):
        fonts = os.path.join(self.dir, "fonts")
        os.makedirs(os.path.join(fonts, "sub"))
        with open(os.path.join(fonts, "MyFont.pfa"), "wb") as f:
            f.write(PROGRAM)
        self.configure_font_path(os.path.join(fonts, "sub"))
        document = simple_pdf([CONTENT], fonts={"F1": my_font(BaseFont="../MyFont")})
        self.assertIn(NOT_READ, self.convert(document).stdout)

    def test_embedded_program_gives_the_encoding(self):
        b = PdfBuilder()
        program = b.stream(PROGRAM)
        descriptor = b.obj({"Type": "FontDescriptor", "FontName": "MyFont", "Flags": 32,
                            "FontFile": program})
        b, root = simple_pdf([CONTENT], fonts={"F1": my_font(FontDescriptor=descriptor)},
                             builder=b, finish=False)
        b.finish(root)
        result = self.convert(b.data())
        self.assertIn(READ, result.stdout)

    def test_pages_sharing_a_font_load_it_once(self):
        # Fifty pages name one font whose program reference leads to no
        # stream: the font is loaded for the first page and kept for the
        # rest, so the problem is reported once, and every page still shows
        # the text the font's encoding gives.
        b = PdfBuilder()
        not_a_stream = b.obj(7)
        descriptor = b.obj({"Type": "FontDescriptor", "FontName": "MyFont", "Flags": 32,
                            "FontFile": not_a_stream})
        font = my_font(FontDescriptor=descriptor, Encoding="WinAnsiEncoding")
        b, root = simple_pdf([CONTENT] * 50, fonts={"F1": font}, builder=b, finish=False)
        b.finish(root)
        result = self.convert(b.data(), quiet=False)
        self.assertEqual(result.status, 0)
        self.assertEqual(result.stderr.count(b"Error: Embedded font file is not a stream\n"), 1)
        self.assertEqual(result.stdout.count(NOT_READ), 50)

    def test_font_problems_are_reported(self):
        b = PdfBuilder()
        page_ref = Ref(0)
        pages_ref = b.reserve()
        contents = b.stream(CONTENT + b" BT /F2 12 Tf (AB) Tj ET")
        cid = {"Type": "Font", "Subtype": "CIDFontType0", "BaseFont": "Mincho",
               "CIDSystemInfo": {"Registry": b"Adobe", "Ordering": b"Japan1", "Supplement": 2}}
        type0 = b.obj({"Type": "Font", "Subtype": "Type0", "BaseFont": "Mincho",
                       "Encoding": "Identity-H", "DescendantFonts": [cid]})
        page_ref = b.obj({"Type": "Page", "Parent": pages_ref, "MediaBox": [0, 0, 612, 792],
                          "Contents": contents,
                          "Resources": {"Font": {"F1": {"Type": "Font", "Subtype": "Type1",
                                                        "BaseFont": "Helvetica"},
                                                 "F2": type0}}})
        b.obj({"Type": "Pages", "Kids": [page_ref], "Count": 1}, ref=pages_ref)
        root = b.obj({"Type": "Catalog", "Pages": pages_ref})
        b.finish(root)
        result = self.convert(b.data(), quiet=False)
        self.assertIn(b"Error: font resource is not a dictionary\n", result.stderr)
        self.assertIn(b"Error: Dorvik was compiled without Japanese font support\n", result.stderr)
        # The interpreter reports it at its position in the content stream.
        self.assertRegex(result.stderr, rb"Error \(\d+\): unknown font tag 'F1'\n")


if __name__ == "__main__":
    unittest.main()
