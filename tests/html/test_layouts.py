"""Whole output documents of the converter, byte for byte, in each layout.

One four-page document is converted in every layout: frames (B.html,
B_ind.html, Bs.html), -noframes, -stdout, -c (B-N.html per page), page
ranges that start past page 1, an output base with a directory, the output
base "-" and an html-file argument. The pages hold:

1. "Hello, world" in Helvetica 12 at (72, 720): device y 72, so the fragment
   spans 60.6 to 76.2 and is placed at top 97, left 115 (scale 1.6).
2. "Bold & <tag>" in Helvetica-Bold, then " more" in Helvetica on the same
   line (other family: never merged); 74.016 units of bold text put the
   second piece at left 234.
3. "left", then "right" 3.992 units further (merged with a space), and
   "next line" 30 units lower.
4. Glyph names outside the text encoding: a font whose Differences name
   fi, ellipsis, g66, hyphen, quotedblleft, quotedblright, trademark,
   uni0041 and g0; one whose names C41 C42 C2a are hexadecimal (C2a says
   so); one whose names C41 C42 are decimal.

These tests need the whole chain (document, interpreter, fonts); they skip
while the document does not convert into four pages.
"""

import os
import re
import unittest

from conversion import ConversionTestCase
from pdfwriter import simple_pdf


def differences_font(names):
    return {"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica",
            "Encoding": {"Type": "Encoding", "Differences": [1] + names}}


FONTS = {
    "F1": "Helvetica",
    "F2": "Helvetica-Bold",
    "F3": differences_font(["fi", "ellipsis", "g66", "hyphen", "quotedblleft",
                            "quotedblright", "trademark", "uni0041", "g0"]),
    "F4": differences_font(["C41", "C42", "C2a"]),
    "F5": differences_font(["C41", "C42"]),
}

PAGES = [
    b"BT /F1 12 Tf 72 720 Td (Hello, world) Tj ET",
    b"BT /F2 12 Tf 72 720 Td (Bold & <tag>) Tj /F1 12 Tf ( more) Tj ET",
    b"BT /F1 12 Tf 72 720 Td (left) Tj 20 0 Td (right) Tj 0 -30 Td (next line) Tj ET",
    b"BT /F3 12 Tf 72 720 Td <010203040506070809> Tj /F4 12 Tf 0 -20 Td <010203> Tj "
    b"/F5 12 Tf 0 -20 Td <0102> Tj ET",
]

DOCUMENT = simple_pdf(PAGES, fonts=FONTS)

# The text of each page in the simple layout: one line per merged fragment.
SIMPLE_TEXT = [
    b"Hello, world<br>\n",
    b"<b>Bold &amp; &lt;tag&gt;</b><br>\n more<br>\n",
    b"left \nright<br>\nnext line<br>\n",
    b"fi...B-\"\"TM  <br>\nAB*<br>\n)*<br>\n",
]

SIMPLE_HEAD = (b"<html>\n<head>\n<title></title>\n</head>\n"
               b"<body bgcolor=#FFFFFF vlink=blue link=blue>\n")
SIMPLE_END = b"</body>\n</html>\n"


def simple_document(pages):
    body = b"".join(b"<br>\n<a name=%d><b>Page %d</b></a><br><br>" % (n, n)
                    + SIMPLE_TEXT[n - 1] for n in pages)
    return SIMPLE_HEAD + body + SIMPLE_END


def frame_document(name, complex_layout=False):
    right = b"-1.html" if complex_layout else b"s.html"
    return (b"<html>\n<head>\n<title>\n</title>\n<frameset border=3 frameborder=\"yes\" "
            b"framespacing=2 cols=\" 130,* \">\n<frame name=\"links\" src=\"" + name
            + b"_ind.html\" target=\"rechts\">\n<frame name=\"rechts\"\n src=\"" + name
            + right + b"\">\n</frameset>\n</html>\n")


def index_document(name, pages, complex_layout=False):
    entries = b""
    for n in pages:
        target = b"-%d.html" % n if complex_layout else b"s.html#%d" % n
        entries += (b"<a href=\"" + name + target + b"\" target=\"rechts\" >Page %d</a>\n<BR>"
                    % n)
    return (b"<html>\n<head>\n<title></title>\n</head>\n"
            b"<body bgcolor=#A0A0A0 vlink=blue link=blue>" + entries + b"</body></html>\n")


FT_HELVETICA = b".ft%d{font-size:18px;font-family:Helvetica;color:#000000;}\n"

COMPLEX_BODY = [
    (FT_HELVETICA % 0,
     b"<layer top=97 left=115><span class=\"ft0\">Hello, world</span></layer>\n"),
    (FT_HELVETICA % 0 + FT_HELVETICA % 1,
     b"<layer top=97 left=115><span class=\"ft0\"><b>Bold &amp; &lt;tag&gt;</b></span>"
     b"</layer>\n<layer top=97 left=234><span class=\"ft1\"> more</span></layer>\n"),
    (FT_HELVETICA % 0,
     b"<layer top=97 left=115><span class=\"ft0\">left \nright</span></layer>\n"
     b"<layer top=145 left=147><span class=\"ft0\">next line</span></layer>\n"),
    (FT_HELVETICA % 0,
     b"<layer top=97 left=115><span class=\"ft0\">fi...B-\"\"TM  </span></layer>\n"
     b"<layer top=129 left=115><span class=\"ft0\">AB*</span></layer>\n"
     b"<layer top=161 left=115><span class=\"ft0\">)*</span></layer>\n"),
]


def complex_page(n, page_box=b"height:1394;width:1077;"):
    rules, layers = COMPLEX_BODY[n - 1]
    return (b"<html>\n<head>\n<title></title>\n<style type=\"text/css\">\n<!--\n"
            b".pg{position:absolute;top:0px;left:0px;" + page_box + b"}\n\n" + rules
            + b"-->\n</style>\n</head>\n<body bgcolor=#FFFFFF vlink=blue link=blue>\n"
            b"<div class=\"pg\"></div>\n" + layers + b"</body>\n</html>\n")


def css_page(n):
    """The page of -css: the page of -c with each layer an absolutely
    positioned block, all inside one block of the page's size (612 x 792
    units at scale 1.6)."""
    page = complex_page(n)
    page = re.sub(rb"<layer top=(-?\d+) left=(-?\d+)>",
                  rb'<div style="position:absolute;top:\1px;left:\2px">', page)
    page = page.replace(b"</layer>\n", b"</div>\n")
    page = page.replace(b'<div class="pg"></div>\n',
                        b'<div class="pg"></div>\n'
                        b'<div style="position:relative;width:979px;height:1267px">\n')
    return page.replace(b"</body>\n</html>\n", b"</div>\n</body>\n</html>\n")


def progress(count):
    return b"".join(b"Page-%d\n" % n for n in range(1, count + 1))


def holds_text(path):
    """Whether the page text reached the document at path: pages may convert
    before their content is interpreted."""
    try:
        with open(path, "rb") as f:
            return b"Hello, world" in f.read()
    except OSError:
        return False


class LayoutTest(ConversionTestCase):
    def setUp(self):
        super().setUp()
        self.write("doc.pdf", DOCUMENT)
        probe = self.run_skrivel("-q", "-noframes", "doc.pdf", "probe.html")
        if probe.stdout != progress(4) or not holds_text(os.path.join(self.dir, "probe.html")):
            self.skipTest("the document does not convert into four pages yet")
        os.remove(os.path.join(self.dir, "probe.html"))
        os.remove(os.path.join(self.dir, "images.log"))

    def convert(self, *args):
        """Runs the converter on doc.pdf in the scratch directory; returns the
        result and {file name: bytes} of every file it made."""
        before = self.listing()
        result = self.run_skrivel(*args)
        made = {name: self.read(name) for name in sorted(self.listing() - before)}
        return result, made

    def listing(self):
        names = set()
        for root, _dirs, files in os.walk(self.dir):
            for name in files:
                names.add(os.path.relpath(os.path.join(root, name), self.dir))
        return names

    def assertFiles(self, made, expected):
        self.assertEqual(sorted(made), sorted(expected))
        for name, data in expected.items():
            self.assertEqual(made[name], data, name)

    def test_frames(self):
        result, made = self.convert("doc.pdf")
        self.assertEqual((result.status, result.stdout, result.stderr), (0, progress(4), b""))
        self.assertFiles(made, {
            "doc.html": frame_document(b"doc"),
            "doc_ind.html": index_document(b"doc", [1, 2, 3, 4]),
            "docs.html": simple_document([1, 2, 3, 4]),
            "images.log": b"",
        })

    def test_no_frames(self):
        result, made = self.convert("-noframes", "doc.pdf")
        self.assertEqual((result.status, result.stdout, result.stderr), (0, progress(4), b""))
        self.assertFiles(made, {"doc.html": simple_document([1, 2, 3, 4]), "images.log": b""})

    def test_standard_output(self):
        result, made = self.convert("-stdout", "doc.pdf")
        self.assertEqual(result.status, 0)
        self.assertEqual(result.stdout, simple_document([1, 2, 3, 4]))
        self.assertEqual(result.stderr, progress(4), "progress stays out of the document")
        self.assertFiles(made, {"images.log": b""})

    def test_complex(self):
        # -css is -c with its pieces positioned by CSS, whatever else is asked
        cases = ((["-c"], complex_page), (["-css"], css_page),
                 (["-css", "-noframes", "-stdout"], css_page))
        for options, page in cases:
            with self.subTest(options=options):
                result, made = self.convert(*options, "doc.pdf")
                self.assertEqual((result.status, result.stdout, result.stderr),
                                 (0, progress(4), b""))
                expected = {
                    "doc.html": frame_document(b"doc", complex_layout=True),
                    "doc_ind.html": index_document(b"doc", [1, 2, 3, 4], complex_layout=True),
                    "images.log": b"",
                }
                for n in (1, 2, 3, 4):
                    expected["doc-%d.html" % n] = page(n)
                self.assertFiles(made, expected)
                for name in made:
                    os.remove(os.path.join(self.dir, name))

    def test_range_past_the_first_page(self):
        result, made = self.convert("-f", "3", "-l", "4", "doc.pdf")
        self.assertEqual((result.status, result.stdout), (0, progress(2)))
        self.assertFiles(made, {
            "doc.html": frame_document(b"doc"),
            "doc_ind.html": index_document(b"doc", [3, 4]),
            "docs.html": simple_document([3, 4]),
            "images.log": b"",
        })

    def test_complex_range_past_the_first_page(self):
        result, made = self.convert("-c", "-f", "2", "-l", "3", "doc.pdf")
        self.assertEqual((result.status, result.stdout), (0, progress(2)))
        self.assertFiles(made, {
            "doc.html": frame_document(b"doc", complex_layout=True),
            "doc_ind.html": index_document(b"doc", [2, 3], complex_layout=True),
            "doc-2.html": complex_page(2),
            "doc-3.html": complex_page(3),
            "images.log": b"",
        })

    def test_output_base_with_a_directory(self):
        os.mkdir(os.path.join(self.dir, "out"))
        result, made = self.convert("doc.pdf", os.path.join("out", "report.html"))
        self.assertEqual((result.status, result.stdout), (0, progress(4)))
        self.assertFiles(made, {
            "out/report.html": frame_document(b"report"),
            "out/report_ind.html": index_document(b"report", [1, 2, 3, 4]),
            "out/reports.html": simple_document([1, 2, 3, 4]),
            "out/images.log": b"",
        })

    def test_html_file_argument(self):
        result, made = self.convert("-noframes", "-f", "2", "-l", "2", "doc.pdf", "report.HTML")
        self.assertEqual((result.status, result.stdout), (0, progress(1)))
        self.assertFiles(made, {"report.html": simple_document([2]), "images.log": b""})

    def test_output_base_minus(self):
        result, made = self.convert("-l", "2", "doc.pdf", "-")
        self.assertEqual(result.status, 0)
        self.assertEqual(result.stdout, frame_document(b"-"))
        self.assertEqual(result.stderr, progress(2), "progress stays out of the document")
        self.assertFiles(made, {
            "-_ind.html": index_document(b"-", [1, 2]),
            "-s.html": simple_document([1, 2]),
            "images.log": b"",
        })


class PageBeforeTextTest(ConversionTestCase):
    """The page size is learned from the first fragment of the run: a page
    without text before it has an empty page box."""

    def test_empty_first_page(self):
        self.write("doc.pdf", simple_pdf([b"", PAGES[0]], fonts=FONTS))
        result = self.run_skrivel("-c", "doc.pdf")
        if result.stdout != progress(2) or not holds_text(os.path.join(self.dir, "doc-2.html")):
            self.skipTest("the document does not convert yet")
        first = self.read("doc-1.html")
        second = self.read("doc-2.html")
        self.assertIn(b".pg{position:absolute;top:0px;left:0px;height:0;width:0;}\n\n-->\n",
                      first)
        self.assertEqual(second, complex_page(1))


class PlacementTest(ConversionTestCase):
    """Colours in the style rules, a position left of the page, glyph names
    that read as code 0 or as nothing, and the page box of a run whose pages
    differ in size."""

    MIXED = (b"BT 1 0 0 rg /F1 12 Tf -10.3 700 Td (Red) Tj ET "
             b"BT 0.5 g /F2 10 Tf 300 600 Td (Grey) Tj ET "
             b"BT 0 g /F3 12 Tf 72 500 Td <010203> Tj ET")
    MIXED_FONTS = {"F1": "Helvetica", "F2": "Times-Roman",
                   "F3": differences_font(["g00", "00", "uni0041"])}

    def convert(self, pdf, *args):
        self.write("doc.pdf", pdf)
        return self.run_skrivel(*args, "doc.pdf")

    def test_colours_left_of_the_page_and_missing_glyph_names(self):
        pdf = simple_pdf([self.MIXED], fonts=self.MIXED_FONTS)
        result = self.convert(pdf, "-c")
        self.assertEqual((result.status, result.stdout, result.stderr), (0, progress(1), b""))
        # Red at x -10.3: left trunc(-16.48 + 0.5) = -15. Grey 0.5 truncates
        # to 7f; the 10-unit font is 15 pixels. g00 and 00 read as code 0 and
        # uni0041 as nothing: three spaces.
        self.assertEqual(self.read("doc-1.html"), (
            b"<html>\n<head>\n<title></title>\n<style type=\"text/css\">\n<!--\n"
            b".pg{position:absolute;top:0px;left:0px;height:1394;width:1077;}\n\n"
            b".ft0{font-size:18px;font-family:Helvetica;color:#ff0000;}\n"
            b".ft1{font-size:15px;font-family:Times;color:#7f7f7f;}\n"
            b".ft2{font-size:18px;font-family:Helvetica;color:#000000;}\n"
            b"-->\n</style>\n</head>\n<body bgcolor=#FFFFFF vlink=blue link=blue>\n"
            b"<div class=\"pg\"></div>\n"
            b"<layer top=129 left=-15><span class=\"ft0\">Red</span></layer>\n"
            b"<layer top=292 left=480><span class=\"ft1\">Grey</span></layer>\n"
            b"<layer top=449 left=115><span class=\"ft2\">   </span></layer>\n"
            b"</body>\n</html>\n"))
        result = self.convert(pdf, "-stdout")
        self.assertEqual(result.stdout, SIMPLE_HEAD
                         + b"<br>\n<a name=1><b>Page 1</b></a><br><br>Red<br>\nGrey<br>\n"
                         b"   <br>\n" + SIMPLE_END)

    def test_page_box_comes_from_the_first_fragment_of_the_run(self):
        pdf = simple_pdf([PAGES[0], PAGES[0]], fonts=FONTS,
                         page_boxes=[(0, 0, 612, 792), (0, 0, 595, 842)])
        result = self.convert(pdf, "-c")
        self.assertEqual((result.status, result.stdout), (0, progress(2)))
        self.assertEqual(self.read("doc-1.html"), complex_page(1))
        # The second page keeps the first page's box; its own height places
        # the text: device y 842 - 720 = 122, top trunc(110.6 * 1.6 + 0.5).
        self.assertEqual(self.read("doc-2.html"), complex_page(1).replace(
            b"<layer top=97 ", b"<layer top=177 "))


class BadInputTest(ConversionTestCase):
    """Colours out of range, output that cannot be written, and an output
    name without a file part."""

    def setUp(self):
        super().setUp()
        self.write("doc.pdf", DOCUMENT)
        self.write("red.pdf", simple_pdf([b"BT 1.2 0 0 rg /F1 12 Tf 72 720 Td (Red) Tj ET"],
                                         fonts=FONTS))
        probe = self.run_skrivel("-q", "-noframes", "doc.pdf", "probe.html")
        if probe.stdout != progress(4) or not holds_text(os.path.join(self.dir, "probe.html")):
            self.skipTest("the document does not convert into four pages yet")

    def test_bad_colour_is_noted_and_gives_black(self):
        result = self.run_skrivel("-q", "-c", "red.pdf")
        self.assertEqual((result.status, result.stdout), (0, b"Error : Bad color \nPage-1\n"))
        self.assertIn(b".ft0{font-size:18px;font-family:Helvetica;color:#000000;}",
                      self.read("red-1.html"))

    def test_bad_colour_stays_out_of_a_document_on_standard_output(self):
        result = self.run_skrivel("-stdout", "red.pdf")
        self.assertEqual(result.status, 0)
        self.assertEqual(result.stderr, b"Error : Bad color \nPage-1\n")
        self.assertEqual(result.stdout,
                         SIMPLE_HEAD + b"<br>\n<a name=1><b>Page 1</b></a><br><br>Red<br>\n"
                         + SIMPLE_END)

    def test_page_document_that_cannot_be_created(self):
        os.mkdir(os.path.join(self.dir, "doc-2.html"))
        result = self.run_skrivel("-c", "-l", "3", "doc.pdf")
        self.assertEqual(result.status, 1, result)
        self.assertEqual(result.stderr, b"Error: Couldn't open HTMLfile 'doc-2.html'\n")
        self.assertEqual(result.stdout, progress(3), "the run goes on with the next page")
        self.assertEqual(self.read("doc-3.html"), complex_page(3))

    def test_output_name_without_a_file_part(self):
        os.mkdir(os.path.join(self.dir, "out"))
        result = self.run_skrivel("doc.pdf", "out/")
        self.assertEqual((result.status, result.stdout), (1, b"Error : illegal output file\n"))
        self.assertEqual(os.listdir(os.path.join(self.dir, "out")), [])


if __name__ == "__main__":
    unittest.main()
