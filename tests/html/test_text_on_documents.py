"""Text as ordinary documents set it: lines at ordinary leading, a raised or
lowered piece of a line, pages whose fonts are subsets of one family, a
monospaced subset, and the fraction slash of the Helvetica fonts.

Each case is first a small fixture of our PDF writer, converted in every
layout; then the same on real files made here by the machine's own
producers (a manual page through the typesetter and the PostScript
interpreter, a report from python3-reportlab), compared with the text that
the reference renderer reads from the same file. A missing producer or
reference tool skips its test with a message."""

import gzip
import html
import json
import os
import re
import unittest
import xml.etree.ElementTree as ElementTree

from conversion import ConversionTestCase
from externaltools import require_python_with, require_tool
from pdfwriter import run, simple_pdf

SCALE = 1.6


def pixels(v):
    """A device measure as the complex layout writes it."""
    return int(v * SCALE + 0.5)


def font(base_font, width, encoding="WinAnsiEncoding"):
    """A simple font of that name whose codes 32 to 126 are all width wide."""
    return {"Type": "Font", "Subtype": "Type1", "BaseFont": base_font, "FirstChar": 32,
            "LastChar": 126, "Widths": [width] * 95, "Encoding": encoding}


# The lines of a page document: the markup of each merged fragment. The
# simple layouts end each with "<br>\n" after the page heading; the complex
# layout places each in a layer, inside the span of its style class.
PAGE_HEADING = re.compile(rb"<br>\n<a name=(\d+)><b>Page \d+</b></a><br><br>")
LAYER = re.compile(rb"<layer top=(-?\d+) left=(-?\d+)>(?:<span class=\"ft(\d+)\">)?(.*?)"
                   rb"(?:</span>)?</layer>\n", re.S)
STYLE_RULE = re.compile(rb"\.ft(\d+)\{font-size:(-?\d+)px;font-family:([^;]*);color:#(\w+);\}")


def simple_pages(document):
    """[[markup of each line] per page] of a simple-layout document."""
    body = document.split(b"<body bgcolor=#FFFFFF vlink=blue link=blue>\n", 1)[1]
    body = body.rsplit(b"</body>", 1)[0]
    pieces = PAGE_HEADING.split(body)[1:]
    return [[line for line in text.split(b"<br>\n") if line] for text in pieces[1::2]]


def complex_layers(document):
    """[(top, left, class or None, markup)] of a complex page document."""
    return [(int(top), int(left), int(cls) if cls else None, markup)
            for top, left, cls, markup in LAYER.findall(document)]


def style_rules(document):
    """{class: (size, family, colour)} of a complex page document."""
    return {int(n): (int(size), family, colour)
            for n, size, family, colour in STYLE_RULE.findall(document)}


class FixtureTest(ConversionTestCase):
    """Fixtures of the PDF writer, each converted in every layout."""

    def convert_every_layout(self, pdf, pages=1):
        """{layout: [[markup per line] per page]} for the frame set, -noframes,
        -stdout and -c; and the complex page documents themselves."""
        self.write("doc.pdf", pdf)
        lines = {}
        for layout, args, made in (("frames", (), "docs.html"),
                                   ("noframes", ("-noframes",), "doc.html"),
                                   ("stdout", ("-stdout",), None)):
            result = self.run_skrivel("-q", *args, "doc.pdf")
            self.assertEqual(result.status, 0, layout)
            lines[layout] = simple_pages(result.stdout if made is None else self.read(made))
        result = self.run_skrivel("-q", "-c", "doc.pdf")
        self.assertEqual(result.status, 0, "complex")
        documents = [self.read("doc-%d.html" % n) for n in range(1, pages + 1)]
        lines["complex"] = [[markup for _, _, _, markup in complex_layers(d)] for d in documents]
        return lines, documents

    def assertEveryLayout(self, lines, expected):
        for layout, pages in lines.items():
            self.assertEqual(pages, expected, layout)

    def test_lines_at_ordinary_leading_stay_two_lines(self):
        # A tag and its description, the description one leading (1.2 sizes)
        # lower and indented to end of the tag, as a manual page sets them.
        content = (b"BT /F1 12 Tf 72 720 Td (-a, --all) Tj 36 -14.4 Td "
                   b"(do not ignore entries starting with .) Tj 0 -14.4 Td (and more) Tj ET")
        pdf = simple_pdf([content], fonts={"F1": "Helvetica"})
        lines, documents = self.convert_every_layout(pdf)
        self.assertEveryLayout(lines, [[b"-a, --all", b"do not ignore entries starting with .",
                                        b"and more"]])
        # Tops: baselines at device y 72, 86.4, 100.8, each box 11.4 above.
        self.assertEqual([(top, left) for top, left, _, _ in complex_layers(documents[0])],
                         [(pixels(60.6), pixels(72)), (pixels(75), pixels(108)),
                          (pixels(89.4), pixels(108))])

    def test_piece_shifted_by_a_fifth_of_the_size_stays_on_the_line(self):
        # Courier 12 advances 7.2 per character; each piece starts where the
        # last one ended, 2.4 units (a fifth of the size) up or down.
        content = (b"BT /F1 12 Tf 72 720 Td (before ) Tj 1 0 0 1 122.4 722.4 Tm (raised ) Tj "
                   b"1 0 0 1 172.8 720 Tm (level ) Tj 1 0 0 1 216 717.6 Tm (lowered) Tj ET")
        pdf = simple_pdf([content], fonts={"F1": "Courier"})
        lines, documents = self.convert_every_layout(pdf)
        self.assertEveryLayout(lines, [[b"before raised level lowered"]])
        self.assertEqual(complex_layers(documents[0])[0][:2], (pixels(60.6), pixels(72)))

    def test_subset_fonts_are_bold_where_their_own_name_says_so(self):
        fonts = {
            "F1": font("ABCDEF+NimbusSans-Regular", 500),
            "F2": font("ABCDEF+NimbusSans-Bold", 500),
            "F3": font("HEVTUZ+Times-Roman", 500),
            "F4": font("HEVTUZ+Times-Bold", 500),
            "F5": font("ZHIQTB+Times-Italic", 500),
        }
        # Each line starts at x 72; a piece starts where the last ended (6
        # units per character).
        content = (b"BT /F1 12 Tf 72 720 Td (plain ) Tj /F2 12 Tf (bold) Tj /F1 12 Tf "
                   b"( plain again) Tj ET "
                   b"BT /F2 12 Tf 72 690 Td (Bold first) Tj /F1 12 Tf ( then plain) Tj ET "
                   b"BT /F3 12 Tf 72 660 Td (Roman ) Tj /F4 12 Tf (Bold) Tj /F5 12 Tf "
                   b"( Italic) Tj ET")
        lines, documents = self.convert_every_layout(simple_pdf([content], fonts=fonts))
        # The subsets of an unknown family share one style and so one line;
        # those of the standard Times fonts are three styles, never merged.
        self.assertEveryLayout(lines, [[b"plain <b>bold</b> plain again",
                                        b"<b>Bold first</b> then plain",
                                        b"Roman ", b"<b>Bold</b>", b"<i> Italic</i>"]])
        self.assertEqual(style_rules(documents[0]), {
            0: (18, b"Times", b"000000"), 1: (18, b"Times", b"000000"),
            2: (18, b"Times", b"000000"), 3: (18, b"Times", b"000000")})
        self.assertEqual([(top, left, cls) for top, left, cls, _ in complex_layers(documents[0])],
                         [(97, 115, 0), (145, 115, 0), (193, 115, 1), (193, 173, 2),
                          (193, 211, 3)])

    def test_monospaced_subset_keeps_its_family(self):
        fonts = {"F1": font("ABCDEF+Courier-Bold", 600), "F2": font("ABCDEF+Courier", 600)}
        content = (b"BT /F1 12 Tf 72 720 Td (mono bold) Tj ET "
                   b"BT /F2 12 Tf 72 690 Td (mono) Tj ET")
        lines, documents = self.convert_every_layout(simple_pdf([content], fonts=fonts))
        self.assertEveryLayout(lines, [[b"<b>mono bold</b>", b"mono"]])
        self.assertEqual(style_rules(documents[0]),
                         {0: (18, b"Courier", b"000000"), 1: (18, b"Courier", b"000000")})

    def test_text_after_a_fraction_slash_sits_at_its_published_place(self):
        # Without an Encoding the fonts use their standard one, where code
        # 164 is the fraction slash; the red piece begins where "1/2" ends.
        published = {"one": 556, "fraction": 167, "two": 556}
        end = 72 + 12 * sum(published.values()) / 1000
        names = ["Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"]
        fonts = {"F%d" % i: {"Type": "Font", "Subtype": "Type1", "BaseFont": name}
                 for i, name in enumerate(names)}
        content = b"".join(b"0 g BT /F%d 12 Tf 72 %d Td (1\\2442) Tj 1 0 0 rg (after) Tj ET "
                           % (i, 720 - 30 * i) for i in range(len(names)))
        lines, documents = self.convert_every_layout(simple_pdf([content], fonts=fonts))
        expected = [b"1 2", b"after", b"<b>1 2</b>", b"<b>after</b>", b"<i>1 2</i>",
                    b"<i>after</i>", b"<i><b>1 2</b></i>", b"<i><b>after</b></i>"]
        self.assertEveryLayout(lines, [expected])
        afters = [left for _, left, _, markup in complex_layers(documents[0])
                  if b"after" in markup]
        self.assertEqual(afters, [pixels(end)] * 4, names)


# Manual pages tried in turn; any installed one serves. Where none is (a
# machine that leaves manual pages out), this source of the same kind does.
MANUAL_PAGES = ("ls", "cp", "grep", "man", "groff")
MANUAL_SOURCE = rb""".TH LIST 1 "December 2026" "test" "User Commands"
.SH NAME
list \- list directory contents
.SH SYNOPSIS
.B list
[\fIOPTION\fR]... [\fIFILE\fR]...
.SH DESCRIPTION
List information about the FILEs (the current directory by default).
.TP
\fB\-a\fR, \fB\-\-all\fR
do not ignore entries starting with .
.TP
\fB\-\-author\fR
with \fB\-l\fR, print the author of each file
.TP
\fB\-s\fR, \fB\-\-size\fR
print the allocated size of each file, in blocks
.TP
\fB\-\-version\fR
output version information and exit
.SH "SEE ALSO"
The full documentation is kept elsewhere; this page only shows how
tagged paragraphs, bold and italic words and ordinary lines are set,
line after line at the leading of the body text, so that a reader of the
page can tell each of its lines apart.
"""

# A page of the typesetter's own requests, in its Courier, Courier-Bold and
# Times fonts.
MONOSPACED_ROFF = b""".ft CB
mono bold
.br
.ft CR
mono regular
.br
.ft R
roman text
"""

# The report: each Helvetica font, in its standard encoding, shows "1/2"
# with the fraction slash and then "after" in red; a paragraph of body text
# at 10 on 12 with bold words follows. The script prints, per font, where
# the report's own metrics end "1/2".
REPORT_SCRIPT = r"""
import json, sys
from reportlab.lib.styles import ParagraphStyle
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfgen import canvas
from reportlab.platypus import Frame, Paragraph
ends = []
c = canvas.Canvas(sys.argv[1], pageCompression=0)
for i, name in enumerate(["Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
                          "Helvetica-BoldOblique"]):
    pdfmetrics.registerFont(pdfmetrics.Font(name + "-Standard", name, "StandardEncoding"))
    t = c.beginText(72, 720 - 30 * i)
    t.setFillColorRGB(0, 0, 0)
    t.setFont(name + "-Standard", 12)
    t.textOut("1\u20442")
    ends.append(t.getX())
    t.setFillColorRGB(1, 0, 0)
    t.textOut("after")
    c.drawText(t)
style = ParagraphStyle("body", fontName="Helvetica", fontSize=10, leading=12)
text = " ".join("Line %d of a paragraph set at ten on twelve, with <b>bold words</b> in it." % n
                for n in range(12))
Frame(72, 300, 300, 280).addFromList([Paragraph(text, style)], c)
c.showPage()
c.save()
print(json.dumps(ends))
"""


def compact(text):
    """Only the ASCII letters and digits of a text: what any two readers of
    one file agree on, whatever they make of dashes, quotes and spaces."""
    return re.sub(r"[^A-Za-z0-9]", "", text)


def markup_text(markup):
    """The plain text of a line's markup."""
    return html.unescape(re.sub(r"<[^>]*>", "", markup.decode("latin-1")))


def bold_text(markup):
    """The plain text of a line's bold elements, one after another."""
    return "".join(markup_text(m) for m in re.findall(rb"<b>(.*?)</b>", markup, re.S))


class ReferenceLine:
    """A line of the reference renderer's structured text: its characters
    with their x, its baseline and size, and whether it is set wholly in
    bold fonts or in none."""

    def __init__(self, element):
        self.chars = [(float(c.get("x")), c.get("c", "")) for c in element.iter("char")]
        self.text = "".join(c for _, c in self.chars)
        self.left = self.chars[0][0] if self.chars else 0
        self.right = float(element.get("bbox").split()[2])
        self.baseline = float(next(element.iter("char")).get("y")) if self.chars else 0
        fonts = [f.get("name", "") for f in element.iter("font")]
        self.size = max((float(f.get("size")) for f in element.iter("font")), default=0)
        self.bold = bool(fonts) and all("Bold" in name for name in fonts)
        self.regular = bool(fonts) and not any("Bold" in name for name in fonts)

    def tail(self, x):
        """The compact text of the characters from device x on."""
        return compact("".join(c for cx, c in self.chars if cx >= x - 0.5))

    def holds(self, baseline):
        return abs(baseline - self.baseline) <= 0.5 * self.size


class OurLine:
    """A line of our complex layout, placed back in device units: where it
    starts, its baseline (the box top is 0.95 sizes above it), its text."""

    def __init__(self, layer, rules):
        top, left, cls, markup = layer
        # The class's pixel size is trunc(trunc(size) x scale) - 1.
        size = (rules[cls][0] + 1.5) / SCALE if cls is not None else 0
        self.left = left / SCALE
        self.baseline = top / SCALE + 0.95 * size
        self.text = compact(markup_text(markup))
        self.bold = compact(bold_text(markup))


class RealDocumentTest(ConversionTestCase):
    """Files made by the machine's producers, read by our converter and by
    the reference renderer."""

    def setUp(self):
        super().setUp()
        self.mutool = require_tool(self, "mutool", "mupdf-tools")

    def typeset(self, roff, name, *macros):
        """A PDF of the roff source through the typesetter's PostScript
        output and the PostScript interpreter; its path."""
        groff = require_tool(self, "groff", "groff")
        ps2pdf = require_tool(self, "ps2pdf", "ghostscript")
        self.write(name + ".roff", roff)
        typeset = run([groff, "-Tps", *macros, name + ".roff"], cwd=self.dir)
        self.assertEqual(typeset.status, 0, typeset.stderr)
        self.write(name + ".ps", typeset.stdout)
        converted = run([ps2pdf, name + ".ps", name + ".pdf"], cwd=self.dir)
        self.assertEqual(converted.status, 0, converted.stderr)
        return name + ".pdf"

    def manual_page(self):
        for name in MANUAL_PAGES:
            for path in ("/usr/share/man/man1/%s.1.gz" % name, "/usr/share/man/man1/%s.1" % name):
                if os.path.isfile(path):
                    opener = gzip.open if path.endswith(".gz") else open
                    with opener(path, "rb") as f:
                        return self.typeset(f.read(), name, "-man")
        return self.typeset(MANUAL_SOURCE, "list", "-man")

    def report(self):
        python = require_python_with(self, "reportlab", "python3-reportlab")
        self.write("report.py", REPORT_SCRIPT.encode())
        made = run([python, "report.py", "report.pdf"], cwd=self.dir)
        self.assertEqual(made.status, 0, made.stderr)
        return "report.pdf", json.loads(made.stdout)

    def reference_file(self, pdf):
        """The reference renderer's structured text of pdf; its path."""
        out = os.path.join(self.dir, pdf + ".stext")
        drawn = run([self.mutool, "draw", "-q", "-F", "stext", "-o", out, pdf], cwd=self.dir)
        self.assertEqual(drawn.status, 0, drawn.stderr)
        return out

    def reference_pages(self, pdf):
        """[[ReferenceLine] per page] as the reference renderer reads pdf."""
        root = ElementTree.parse(self.reference_file(pdf)).getroot()
        return [[ReferenceLine(line) for line in page.iter("line")] for page in root.iter("page")]

    def our_pages(self, pdf):
        """[[OurLine] per page] of the complex layout, after checking that
        the simple layout holds the same lines in the same order."""
        base = pdf[:-len(".pdf")]
        result = self.run_skrivel("-q", "-noframes", pdf, base + "-simple.html")
        self.assertEqual(result.status, 0)
        simple = simple_pages(self.read(base + "-simple.html"))
        result = self.run_skrivel("-q", "-c", pdf, base + "-complex")
        self.assertEqual(result.status, 0)
        pages = []
        for number, lines in enumerate(simple, 1):
            document = self.read("%s-complex-%d.html" % (base, number))
            layers = complex_layers(document)
            self.assertEqual([markup for _, _, _, markup in layers], lines,
                             "page %d in the two layouts" % number)
            rules = style_rules(document)
            pages.append([OurLine(layer, rules) for layer in layers])
        return pages

    def compared_pages(self, pdf):
        """[(page number, reference lines, our lines)] of pdf."""
        reference = self.reference_pages(pdf)
        ours = self.our_pages(pdf)
        self.assertEqual(len(ours), len(reference))
        return [(n, theirs, lines) for n, (theirs, lines) in enumerate(zip(reference, ours), 1)]

    def assertNoLineJoinsTwo(self, pdf):
        """No line of ours that starts on a reference line a, left of its
        end, runs on from a's text into the start of the next reference line
        b when b lies on another baseline. Returns the number of such pairs
        tested."""
        tested = 0
        for number, theirs, lines in self.compared_pages(pdf):
            for a, b in zip(theirs, theirs[1:]):
                if a.holds(b.baseline) or b.holds(a.baseline) or not compact(b.text):
                    continue
                tested += 1
                for line in lines:
                    tail = a.tail(line.left)
                    if not a.holds(line.baseline) or line.left > a.right or not tail:
                        continue
                    self.assertNotIn(tail + compact(b.text)[:3], line.text,
                                     "page %d: %r runs on into %r" % (number, a.text, b.text))
        return tested

    def test_small_manual_page_lines_stay_apart(self):
        tested = self.assertNoLineJoinsTwo(self.typeset(MANUAL_SOURCE, "list", "-man"))
        self.assertGreater(tested, 10, "too few lines to tell")

    def test_manual_page_lines_stay_apart(self):
        tested = self.assertNoLineJoinsTwo(self.manual_page())
        self.assertGreater(tested, 20, "too few lines to tell")

    def test_manual_page_bold_where_bold(self):
        bold_seen = 0
        for number, theirs, lines in self.compared_pages(self.manual_page()):
            for line in theirs:
                text = compact(line.text)
                bold = "|".join(ours.bold for ours in lines if line.holds(ours.baseline))
                if line.bold and len(text) >= 2:
                    bold_seen += 1
                    self.assertIn(text, bold, "page %d: %r not bold" % (number, line.text))
                elif line.regular and len(text) >= 4:
                    self.assertNotIn(text, bold, "page %d: %r bold" % (number, line.text))
        self.assertGreater(bold_seen, 5, "too few bold lines to tell")

    def test_typeset_courier_keeps_its_family(self):
        pdf = self.typeset(MONOSPACED_ROFF, "mono")
        fonts = {f.get("name") for page in ElementTree.parse(
            self.reference_file(pdf)).getroot().iter("page") for f in page.iter("font")}
        if not {"Courier-Bold", "Courier"} <= fonts:
            self.skipTest("the producers set no Courier fonts here: %s" % sorted(fonts))
        self.our_pages(pdf)
        document = self.read("mono-complex-1.html")
        rules = style_rules(document)
        layers = complex_layers(document)
        self.assertEqual([(markup, rules[cls][1]) for _, _, cls, markup in layers],
                         [(b"<b>mono bold</b>", b"Courier"), (b"mono regular", b"Courier"),
                          (b"roman text", b"Times")])

    def test_report_text_after_a_fraction_slash(self):
        pdf, ends = self.report()
        self.our_pages(pdf)
        afters = [left for _, left, _, markup in complex_layers(self.read("report-complex-1.html"))
                  if markup_text(markup) == "after"]
        self.assertEqual(afters, [pixels(end) for end in ends])

    def test_report_lines_stay_apart(self):
        pdf, _ = self.report()
        self.assertGreater(self.assertNoLineJoinsTwo(pdf), 5, "too few lines to tell")


if __name__ == "__main__":
    unittest.main()
