"""Type 0 fonts and ToUnicode maps, read with "-unicode": fixtures of our
PDF writer converted in the simple and the complex layout with the exact
bytes expected, the same documents without the option (the output of every
byte as before), hostile maps and width arrays, and real documents from two
producers of the machine that write Type 0 fonts, whose words we must find
again (a missing producer skips its test with a message)."""

import collections
import html
import os
import re
import unittest
import zlib

from conversion import ConversionTestCase
from externaltools import require_tool
from pdfwriter import PdfBuilder, Ref, run, simple_pdf

HEAD = b"<html>\n<head>\n<title></title>\n</head>\n<body bgcolor=#FFFFFF vlink=blue link=blue>\n"
PAGE_1 = b"<br>\n<a name=1><b>Page 1</b></a><br><br>"
TAIL = b"</body>\n</html>\n"


def simple_document(*lines):
    """The -stdout document of one page with these lines."""
    return HEAD + PAGE_1 + b"".join(line + b"<br>\n" for line in lines) + TAIL


def cmap_program(*sections):
    """A CMap or ToUnicode program around the given sections."""
    return (b"/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            b"/CMapName /Test def\n/CMapType 2 def\n" + b"\n".join(sections) +
            b"\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n")


# Every form of a ToUnicode map: a two-byte codespace, bfchar
# (a ligature, a character beyond the first plane, a Latin-1 letter, a
# control character and a private use one that are dropped), bfrange
# counting up and bfrange with an array.
EVERY_FORM = cmap_program(
    b"1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange",
    b"7 beginbfchar\n<0003> <0020>\n<0004> <00660066006C>\n<0005> <D83DDE00>\n"
    b"<0006> <00E9>\n<0007> <0001>\n<0008> <E000>\n<0009> <003C>\nendbfchar",
    b"2 beginbfrange\n<0010> <0019> <0041>\n<0020> <0022> [<4E2D> <6587> <0061>]\nendbfrange")


def type0_document(content, to_unicode=EVERY_FORM, encoding="Identity-H", cmap=None,
                   descendant=None, base_font="ABCDEF+NotoSans-Regular", extra_fonts=None):
    """One page whose font F1 is a Type 0 font over a CIDFontType2
    descendant; W gives CIDs 3 to 9 500 (the range form) and 16 to 25 and
    32 to 34 600 and 1000 (the array form); DW 700."""
    b = PdfBuilder()
    entries = {"Type": "Font", "Subtype": "Type0", "BaseFont": base_font,
               "Encoding": b.stream(cmap, Type="CMap") if cmap is not None else encoding}
    desc = {"Type": "Font", "Subtype": "CIDFontType2", "BaseFont": base_font,
            "CIDSystemInfo": {"Registry": b"Adobe", "Ordering": b"Identity", "Supplement": 0},
            "W": [3, 9, 500, 16, [600] * 10, 32, [1000, 1000, 1000]], "DW": 700}
    desc.update(descendant or {})
    entries["DescendantFonts"] = [b.obj(desc)]
    if to_unicode is not None:
        entries["ToUnicode"] = b.stream(to_unicode)
    fonts = {"F1": entries}
    fonts.update(extra_fonts or {})
    return simple_pdf([content], fonts=fonts, builder=b)


SCALE = 1.6


def pixels(v):
    """A device measure as the complex layout writes it."""
    return b"%d" % int(v * SCALE + 0.5)


def complex_document(*layers, classes=(b"000000",)):
    """The complex page document of a 612 x 792 page: the style rules of
    12-unit Times fonts in the colours given, then (top, left, class,
    markup) layers."""
    rules = b"".join(b".ft%d{font-size:18px;font-family:Times;color:#%s;}\n" % (i, c)
                     for i, c in enumerate(classes))
    body = b"".join(b"<layer top=%s left=%s><span class=\"ft%d\">%s</span></layer>\n"
                    % (top, left, cls, markup) for top, left, cls, markup in layers)
    return (b"<html>\n<head>\n<title></title>\n<style type=\"text/css\">\n<!--\n"
            b".pg{position:absolute;top:0px;left:0px;height:1394;width:1077;}\n\n" + rules +
            b"-->\n</style>\n</head>\n<body bgcolor=#FFFFFF vlink=blue link=blue>\n"
            b"<div class=\"pg\"></div>\n" + body + TAIL)


# A CMap of one-byte codes 00 to 7F (CID = code) and two-byte codes 8000
# to FFFF (CID 128 on), with the ToUnicode map of the same codes.
MIXED_CMAP = cmap_program(
    b"2 begincodespacerange\n<00> <7F>\n<8000> <FFFF>\nendcodespacerange",
    b"2 begincidrange\n<00> <7F> 0\n<8000> <FFFF> 128\nendcidrange")
MIXED_TO_UNICODE = cmap_program(
    b"2 begincodespacerange\n<00> <7F>\n<8000> <FFFF>\nendcodespacerange",
    b"2 beginbfrange\n<20> <7E> <0020>\n<8000> <80FF> <4E00>\nendbfrange")

LINE_1_TOP = pixels(72 - 11.4)  # baseline 720 of a 792-unit page, 12 units
LEFT = pixels(72)


class UnicodeFixtureTest(ConversionTestCase):
    def convert_both(self, pdf, *options):
        """(the -stdout document, the complex page document, messages)."""
        self.write("doc.pdf", pdf)
        simple = self.run_skrivel("-unicode", "-stdout", *options, "doc.pdf")
        self.assertEqual(simple.status, 0)
        complex_run = self.run_skrivel("-q", "-unicode", "-c", *options, "doc.pdf")
        self.assertEqual(complex_run.status, 0)
        return simple.stdout, self.read("doc-1.html"), simple.stderr

    def test_every_form_of_the_map(self):
        # A B C by the counting range, space, the array range, then the
        # ligature, the character beyond the first plane, e acute, a control
        # and a private use character (both dropped), the less-than sign.
        content = (b"BT /F1 12 Tf 72 720 Td <0010001100120003002000210022> Tj "
                   b"0 -20 Td <0004000500060007000800090003> Tj ET")
        out, page, messages = self.convert_both(type0_document(content))
        line_1 = b"ABC &#x4E2D;&#x6587;a"
        line_2 = b"ffl&#x1F600;\xe9&lt; "
        self.assertEqual(out, simple_document(line_1, line_2))
        self.assertEqual(page, complex_document((LINE_1_TOP, LEFT, 0, line_1),
                                                (pixels(92 - 11.4), LEFT, 0, line_2)))
        self.assertEqual(messages, b"Page-1\n")

    def test_widths_of_both_forms_place_the_next_piece(self):
        # CID 3 is 500 by the range form, 16 600 and 32 1000 by the array
        # form, 64 has the default 700: 2.8 sizes, so the red piece starts
        # at 72 + 33.6. Code 0040 has no text: a space, as without a map.
        content = b"BT /F1 12 Tf 72 720 Td <0003001000200040> Tj 1 0 0 rg <0011> Tj ET"
        out, page, _ = self.convert_both(type0_document(content))
        self.assertEqual(out, simple_document(b" A&#x4E2D; ", b"B"))
        self.assertEqual(page, complex_document((LINE_1_TOP, LEFT, 0, b" A&#x4E2D; "),
                                                (LINE_1_TOP, pixels(105.6), 1, b"B"),
                                                classes=(b"000000", b"ff0000")))

    def test_word_spacing_only_on_the_one_byte_space_of_an_embedded_cmap(self):
        # A (CID 65, 700), the one-byte space (CID 32, 1000, and the word
        # spacing of 20), the two-byte code 8020 (CID 160, 700, no word
        # spacing although its last byte is 32), B: 57.2 units in all.
        content = (b"BT /F1 12 Tf 20 Tw 72 720 Td <41208020 42> Tj 1 0 0 rg <43> Tj ET")
        pdf = type0_document(content, cmap=MIXED_CMAP, to_unicode=MIXED_TO_UNICODE)
        out, page, _ = self.convert_both(pdf)
        self.assertEqual(out, simple_document(b"A &#x4E20;B", b"C"))
        self.assertEqual(page, complex_document((LINE_1_TOP, LEFT, 0, b"A &#x4E20;B"),
                                                (LINE_1_TOP, pixels(129.2), 1, b"C"),
                                                classes=(b"000000", b"ff0000")))

    def test_a_reference_is_one_character_for_splitting_and_merging(self):
        # Two CJK characters of one size each, a gap of one size (a new
        # fragment, merged back with a space), a letter, and a second
        # string that goes on without a gap (merged without one). A merge
        # writes its space and a line feed into the markup.
        content = b"BT /F1 12 Tf 72 720 Td [<00200021> -1000 <0022>] TJ <0020> Tj ET"
        out, page, _ = self.convert_both(type0_document(content))
        line = b"&#x4E2D;&#x6587; \na&#x4E2D;"
        self.assertEqual(out, simple_document(line))
        self.assertEqual(page, complex_document((LINE_1_TOP, LEFT, 0, line)))

    def test_vertical_text_runs_down_the_page(self):
        # Identity-V with the default vertical metrics: each glyph hangs
        # half its width left of and 0.88 sizes below its origin, and the
        # next origin is one size lower; each character is a line of its own.
        content = b"BT /F1 12 Tf 300 720 Td <002000210022> Tj ET"
        out, page, _ = self.convert_both(type0_document(content, encoding="Identity-V"))
        self.assertEqual(out, simple_document(b"&#x4E2D;", b"&#x6587;", b"a"))
        tops = [pixels(792 - (720 - 10.56 - 12 * i) - 11.4) for i in range(3)]
        self.assertEqual(page, complex_document((tops[0], pixels(294), 0, b"&#x4E2D;"),
                                                (tops[1], pixels(294), 0, b"&#x6587;"),
                                                (tops[2], pixels(294), 0, b"a")))

    def test_a_simple_font_renamed_by_its_map(self):
        # A and B are renamed, C keeps its glyph name, a to c become Greek,
        # and d, mapped to a private use character, falls back to its name.
        to_unicode = cmap_program(b"1 begincodespacerange\n<00> <FF>\nendcodespacerange",
                                  b"3 beginbfchar\n<41> <0416>\n<42> <007A>\n<64> <F064>\n"
                                  b"endbfchar",
                                  b"1 beginbfrange\n<61> <63> <03B1>\nendbfrange")
        b = PdfBuilder()
        font = {"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica",
                "Encoding": "WinAnsiEncoding", "ToUnicode": b.stream(to_unicode)}
        pdf = simple_pdf([b"BT /F1 12 Tf 72 720 Td (ABCabcd) Tj ET"], fonts={"F1": font},
                         builder=b)
        out, page, _ = self.convert_both(pdf)
        line = b"&#x0416;zC&#x03B1;&#x03B2;&#x03B3;d"
        self.assertEqual(out, simple_document(line))
        self.assertEqual(page, complex_document((LINE_1_TOP, LEFT, 0, line)).replace(
            b"font-family:Times", b"font-family:Helvetica"))
        # Without the option the glyph names decide, as always.
        self.write("doc.pdf", pdf)
        self.assertEqual(self.run_skrivel("-q", "-stdout", "doc.pdf").stdout,
                         simple_document(b"ABCabcd"))

    def test_without_the_option_every_byte_stays(self):
        # Today's reading of a Type 0 font: its character set reported, an
        # empty encoding and no widths, so every byte is a space at the same
        # place.
        content = (b"BT /F1 12 Tf 72 720 Td <0010001100120003002000210022> Tj "
                   b"0 -20 Td <0004000500060007000800090003> Tj ET")
        self.write("doc.pdf", type0_document(content))
        result = self.run_skrivel("-stdout", "doc.pdf")
        self.assertEqual(result.stdout, simple_document(b" " * 14, b" " * 14))
        self.assertEqual(result.stderr,
                         b"Error: Uknown Type 0 character set: Adobe-Identity\nPage-1\n")
        result = self.run_skrivel("-q", "-c", "doc.pdf")
        self.assertEqual(self.read("doc-1.html"), complex_document(
            (LINE_1_TOP, LEFT, 0, b" " * 14), (pixels(92 - 11.4), LEFT, 0, b" " * 14)))

    def test_a_document_without_such_fonts_is_unchanged(self):
        sample = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                              "examples", "sample.pdf")
        with open(sample, "rb") as f:
            self.write("doc.pdf", f.read())
        for layout in (("-stdout",), ("-noframes",), ("-c",), ()):
            outputs = []
            for options in ((), ("-unicode",)):
                result = self.run_skrivel(*(options + layout), "doc.pdf")
                names = sorted(n for n in os.listdir(self.dir) if n.endswith(".html"))
                outputs.append((result.status, result.stdout, result.stderr,
                                [(n, self.read(n)) for n in names]))
            self.assertEqual(outputs[0], outputs[1], layout)

    def test_a_predefined_cmap_keeps_todays_message_and_shows_no_text(self):
        content = b"BT /F1 12 Tf 72 720 Td <00100011> Tj ET"
        self.write("doc.pdf", type0_document(content, encoding="UniGB-UCS2-H"))
        result = self.run_skrivel("-unicode", "-stdout", "doc.pdf")
        self.assertEqual(result.stdout, simple_document(b"    "))
        self.assertEqual(result.stderr,
                         b"Error: Uknown Type 0 character set: Adobe-Identity\nPage-1\n")


def flate(data):
    return zlib.compress(data, 9)


class HostileMapTest(ConversionTestCase):
    """Broken and oversized maps, CMaps and width arrays: each a message
    where one is due, a bounded run, and the text that could be read."""

    TIMEOUT = 60

    def test_hostile_maps_and_arrays(self):
        million_ranges = cmap_program(b"1000000 beginbfrange\n" +
                                      b"<0000> <FFFF> <0041>\n" * 1000000 + b"endbfrange")
        million_cids = cmap_program(b"1 begincodespacerange <0000> <FFFF> endcodespacerange",
                                    b"1000000 begincidrange\n" +
                                    b"<0000> <FFFF> 16\n" * 1000000 + b"endcidrange")
        loop = Ref(900)
        rows = [
            ("a map cut short in an array range",
             {"to_unicode": EVERY_FORM[:EVERY_FORM.index(b"<6587>")]}, b"<001000200021>",
             b"A&#x4E2D; ", b""),
            ("a map cut short in an entry",
             {"to_unicode": EVERY_FORM[:EVERY_FORM.index(b"<0019> <0041>")]}, b"<00060010>",
             b"\xe9 ", b"Error: Bad entry in ToUnicode map\n"),
            ("odd destinations and ranges past FFFF",
             {"to_unicode": cmap_program(
                 b"2 beginbfchar <0010> <004100> <0011> <0042> endbfchar",
                 b"2 beginbfrange <FFF0> <1FFFF> <0041> <0020> <FFFF> <4E00> endbfrange")},
             b"<001000110020B21DB220>", b" B&#x4E00;&#xFFFD; ",
             b"Error: Bad entry in ToUnicode map\n"),
            ("a million ranges", {"to_unicode": million_ranges, "compress": True},
             b"<00010002>", b"BC",
             b"Error: Too many entries in ToUnicode map; the rest is ignored\n"),
            ("a million CID ranges", {"cmap": million_cids, "compress": True},
             b"<00010002>", b"  ",
             b"Error: Too many entries in CMap; the rest is ignored\n"),
            ("a usecmap loop", {"cmap_ref": loop}, b"<0010>", b"A",
             b"Error: Loop in the UseCMap chain of an embedded CMap\n"),
            ("reversed and absurd width ranges",
             {"descendant": {"W": [0, 2147483647, 400, 10, 5, 300]}}, b"<00100011>", b"AB",
             b"Error: Bad widths array in CID font\n"),
        ]
        for name, setup, codes, text, message in rows:
            with self.subTest(name):
                pdf = self.hostile_document(codes, **setup)
                self.write("doc.pdf", pdf)
                result = self.run_skrivel("-unicode", "-stdout", "doc.pdf")
                self.assertEqual(result.status, 0)
                self.assertEqual(result.stdout, simple_document(text))
                self.assertEqual(result.stderr, message + b"Page-1\n")

    def hostile_document(self, codes, to_unicode=EVERY_FORM, cmap=None, compress=False,
                         descendant=None, cmap_ref=None):
        b = PdfBuilder()
        filters = {"Filter": "FlateDecode"} if compress else {}
        encode = flate if compress else (lambda data: data)
        desc = {"Type": "Font", "Subtype": "CIDFontType2", "DW": 500}
        desc.update(descendant or {})
        if cmap_ref is not None:
            # A CMap that uses itself.
            encoding = b.stream(cmap_program(b"1 begincodespacerange <0000> <FFFF> "
                                             b"endcodespacerange",
                                             b"1 begincidrange <0000> <FFFF> 0 endcidrange"),
                                ref=cmap_ref, UseCMap=cmap_ref)
        elif cmap is not None:
            encoding = b.stream(encode(cmap), **filters)
        else:
            encoding = "Identity-H"
        font = {"Type": "Font", "Subtype": "Type0", "BaseFont": "Sans", "Encoding": encoding,
                "DescendantFonts": [b.obj(desc)],
                "ToUnicode": b.stream(encode(to_unicode) if cmap is None else to_unicode,
                                      **(filters if cmap is None else {}))}
        content = b"BT /F1 12 Tf 72 720 Td " + codes + b" Tj ET"
        return simple_pdf([content], fonts={"F1": font}, builder=b)


# The text of the real documents: Latin-1 letters, typographic punctuation,
# Greek and Cyrillic words, and words that fonts set with ligatures.
SOURCE_PARAGRAPHS = [
    "Café menu for the winter season",
    "The quick brown fox jumps over the lazy dog while naïve façades, Øresund bridges "
    "and crème brûlée are served “with quotes” — and dashes – everywhere.",
    "Greek words such as αβγ, δέλτα and Ελληνικά stand beside Cyrillic ones: "
    "Привет, мир and Русский текст.",
    "The office staff showed affinity for fluffy waffles and efficient filing of "
    "official flyers.",
    "Straße, Ærøskøbing, Ångström and œuvre close the list of names.",
]


def words(text):
    return re.findall(r"\w+", text)


def output_words(document):
    """The words of a page document: markup left out, references read."""
    text = re.sub(rb"<[^>]*>", b" ", document).decode("latin-1")
    return words(html.unescape(text))


def recall(source, found):
    """The share of the source's words (with their counts) found again."""
    left = collections.Counter(found)
    hits = 0
    for word in source:
        if left[word] > 0:
            left[word] -= 1
            hits += 1
    return hits / len(source)


class RealDocumentTest(ConversionTestCase):
    """Documents printed here by producers that write their text in Type 0
    fonts with ToUnicode maps; our words must hold the source's."""

    TIMEOUT = 180

    def reading_options(self, path):
        """-unicode, and -xrefstreams for a file that the producer wrote
        with cross-reference or object streams."""
        with open(path, "rb") as f:
            data = f.read()
        if b"/ObjStm" in data or b"/XRef" in data:
            return ("-unicode", "-xrefstreams")
        return ("-unicode",)

    def assertWordsFound(self, pdf, source_text):
        options = self.reading_options(pdf)
        result = self.run_skrivel("-q", "-stdout", *options, pdf)
        self.assertEqual(result.status, 0)
        source = words(source_text)
        found = recall(source, output_words(result.stdout))
        self.assertGreater(found, 0.98)
        # Without the option the text of the Type 0 fonts is lost, as before.
        plain = self.run_skrivel("-q", "-stdout", *options[1:], pdf)
        self.assertLess(recall(source, output_words(plain.stdout)), found)

    def test_browser_print_to_pdf(self):
        chromium = require_tool(self, "chromium", "chromium")
        page = os.path.join(self.dir, "page.html")
        with open(page, "w", encoding="utf-8") as f:
            f.write("<html><head><meta charset=\"utf-8\"><style>body{font-family:sans-serif;"
                    "font-size:15px}</style></head><body>")
            f.write("<h1>%s</h1>" % SOURCE_PARAGRAPHS[0])
            f.write("".join("<p>%s</p>" % p for p in SOURCE_PARAGRAPHS[1:]))
            f.write("</body></html>")
        out = os.path.join(self.dir, "printed.pdf")
        args = [chromium, "--headless", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--user-data-dir=" + os.path.join(self.dir, "profile"),
                "--print-to-pdf=" + out, "file://" + page]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        result = run(args, timeout=120)
        if not os.path.exists(out):
            self.fail("the browser wrote no PDF: %r" % result.stderr[-500:])
        with open(out, "rb") as f:
            self.assertIn(b"/Type0", f.read())
        self.assertWordsFound(out, " ".join(SOURCE_PARAGRAPHS))

    def test_svg_renderer(self):
        rsvg = require_tool(self, "rsvg-convert", "librsvg2-bin")
        lines = "".join(
            "<text x=\"20\" y=\"%d\" font-family=\"%s\" font-size=\"11\">%s</text>"
            % (30 + 24 * i, "serif" if i % 2 else "sans-serif",
               p.replace("&", "&amp;").replace("<", "&lt;"))
            for i, p in enumerate(SOURCE_PARAGRAPHS))
        svg = self.write("picture.svg", (
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"900\" height=\"200\">%s</svg>"
            % lines).encode("utf-8"))
        out = os.path.join(self.dir, "picture.pdf")
        result = run([rsvg, "-f", "pdf", "-o", out, svg])
        self.assertEqual(result.status, 0, result.stderr)
        with open(out, "rb") as f:
            self.assertIn(b"/Type0", f.read())
        self.assertWordsFound(out, " ".join(SOURCE_PARAGRAPHS))


if __name__ == "__main__":
    unittest.main()
