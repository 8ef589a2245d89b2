"""Link annotations as anchors, whole documents byte for byte.

The documents set every text line in Helvetica 12 at x 72 on letter-size
pages: a line drawn at y lies at device y 792 - y, its fragment spans
792 - y - 11.4 to 792 - y + 4.2 (vertical middle 792 - y - 3.6). A link
over [70, y - 4, 400, y + 12] covers exactly that line.

TARGETS has one line per kind of target on page 1 and two short pages
behind it; the same document is converted in the three layouts and with
"-p". BOUNDARIES has one word per page and a link that touches or just
covers it. The rest are small documents for one behaviour each: rotated
pages, overlapping links, the base URI, every message of a link that cannot
be read, and hostile annotation arrays.
"""

import re
import unittest

from conversion import ConversionTestCase
from pdfwriter import Ref, link, simple_pdf

FONTS = {"F1": "Helvetica"}


def lines_page(texts, top=760):
    """Content drawing each text on a line of its own, 20 units apart."""
    content = b"".join(b"BT /F1 12 Tf 72 %d Td (%s) Tj ET\n" % (top - 20 * i, t)
                       for i, t in enumerate(texts))
    return content


def line_rect(i, top=760):
    y = top - 20 * i
    return [70, y - 4, 400, y + 12]


def uri(text):
    return {"S": "URI", "URI": text}


UNSAFE_URIS = [
    b"javascript:alert(1)",
    b"JavaScript:alert(1)",
    b" \x01\x1fjavascript:alert(1)",
    b"java\tscript:alert(1)",
    b"java\nscript:alert(1)",
    b"javascript\r:alert(1)",
    b"data:text/html,<script>alert(1)</script>",
    b"vbscript:msgbox",
]

# (text of the line, its link's entries or None, target with frames,
#  target with -noframes, target with -c, target with -p and frames)
TARGET_LINES = [
    (b"GoTo page 3", dict(Dest=lambda p: [p[2], "Fit"]),
     b"docs.html#3", b"doc.html#3", b"doc-3.html", b"docs.html#3"),
    (b"Named in Dests", dict(Dest="Chapter"),
     b"docs.html#3", b"doc.html#3", b"doc-3.html", b"docs.html#3"),
    (b"Dests value with D", dict(Dest=b"Wrapped"),
     b"docs.html#2", b"doc.html#2", b"doc-2.html", b"docs.html#2"),
    (b"Named in the name tree", dict(A=lambda p: {"S": "GoTo", "D": b"intro"}),
     b"docs.html#2", b"doc.html#2", b"doc-2.html", b"docs.html#2"),
    (b"Unknown name", dict(Dest="Nowhere"), b"", b"", b"", b""),
    (b"Not a page", dict(Dest=[Ref(999), "Fit"]), b"", b"", b"", b""),
    (b"Named value not a page", dict(Dest="Lost"), b"", b"", b"", b""),
    (b"Other file page", dict(A={"S": "GoToR", "F": b"other.pdf", "D": [2, "Fit"]}),
     b"other.pdf", b"other.pdf", b"other.pdf", b"other.html#3"),
    (b"Other file name", dict(A={"S": "GoToR", "F": b"other.pdf", "D": b"Intro"}),
     b"other.pdf", b"other.pdf", b"other.pdf", b"other.pdf"),
    (b"Other file capitals", dict(A={"S": "GoToR", "F": {"F": b"OTHER.PDF"}, "D": [0, "XYZ",
                                                                                  None, None,
                                                                                  None]}),
     b"OTHER.PDF", b"OTHER.PDF", b"OTHER.PDF", b"OTHER.html#1"),
    (b"Other file in a directory", dict(A={"S": "GoToR", "F": b"../docs/other.pdf",
                                           "D": [0, "Fit"]}),
     b"../docs/other.pdf", b"../docs/other.pdf", b"../docs/other.pdf",
     b"../docs/other.html#1"),
    (b"Other file by absolute path", dict(A={"S": "GoToR", "F": b"/abs/Other.pdf",
                                             "D": b"Name"}),
     b"/abs/Other.pdf", b"/abs/Other.pdf", b"/abs/Other.pdf", b"/abs/Other.pdf"),
    (b"Launch", dict(A={"S": "Launch", "F": b"manual.PDF"}),
     b"manual.PDF", b"manual.PDF", b"manual.PDF", b"manual.html"),
    (b"Launch pdfx", dict(A={"S": "Launch", "F": b"manual.pdfx"}),
     b"manual.pdfx", b"manual.pdfx", b"manual.pdfx", b"manual.pdfx"),
    (b"Launch Unix", dict(A={"S": "Launch", "Unix": {"F": b"run.pdf", "P": b"-v"}}),
     b"run.pdf", b"run.pdf", b"run.pdf", b"run.html"),
    (b"Ampersand", dict(A=uri(b"http://example.com/?a=1&b=2")),
     b"http://example.com/?a=1&amp;b=2", b"http://example.com/?a=1&amp;b=2",
     b"http://example.com/?a=1&amp;b=2", b"http://example.com/?a=1&amp;b=2"),
    (b"Quote", dict(A=uri(b"x.html?q=\"a\">b<")),
     b"x.html?q=&quot;a&quot;&gt;b&lt;", b"x.html?q=&quot;a&quot;&gt;b&lt;",
     b"x.html?q=&quot;a&quot;&gt;b&lt;", b"x.html?q=&quot;a&quot;&gt;b&lt;"),
    (b"Mail", dict(A=uri(b"MAILTO:a@example.com")),
     b"MAILTO:a@example.com", b"MAILTO:a@example.com", b"MAILTO:a@example.com",
     b"MAILTO:a@example.com"),
    (b"Named action", dict(A={"S": "Named", "N": "NextPage"}), b"", b"", b"", b""),
    (b"No link", None, None, None, None, None),
] + [
    (b"Unsafe %d" % i, dict(A=uri(u)), b"", b"", b"", b"") for i, u in enumerate(UNSAFE_URIS)
] + [
    (b"Unsafe GoToR", dict(A={"S": "GoToR", "F": b"javascript:x.pdf", "D": [0, "Fit"]}),
     b"", b"", b"", b""),
    (b"Unsafe Launch", dict(A={"S": "Launch", "F": b"data:x.pdf"}), b"", b"", b"", b""),
]


def resolved(value, page_refs):
    if callable(value):
        return value(page_refs)
    return value


def targets_document():
    texts = [line[0] for line in TARGET_LINES]

    def annots(page_refs):
        links = []
        for i, line in enumerate(TARGET_LINES):
            if line[1] is None:
                continue
            entries = {k: resolved(v, page_refs) for k, v in line[1].items()}
            links.append(link(line_rect(i), **entries))
        return [links, [], []]

    def catalog(page_refs):
        return {
            "Dests": {"Chapter": [page_refs[2], "XYZ", None, 700, 0],
                      "Wrapped": {"D": [page_refs[1], "Fit"]},
                      "Lost": [Ref(998), "Fit"]},
            "Names": {"Dests": {"Names": [b"intro", [page_refs[1], "FitH", 700],
                                          b"zeta", [page_refs[2], "Fit"]]}},
        }

    return simple_pdf([lines_page(texts), lines_page([b"Two"]), lines_page([b"Three"])],
                      fonts=FONTS, annots=annots, catalog=catalog)


SIMPLE_HEAD = (b"<html>\n<head>\n<title></title>\n</head>\n"
               b"<body bgcolor=#FFFFFF vlink=blue link=blue>\n")


COMPLEX_HEAD = (b"<html>\n<head>\n<title></title>\n<style type=\"text/css\">\n<!--\n"
                b".pg{position:absolute;top:0px;left:0px;height:1394;width:1077;}\n\n"
                b".ft0{font-size:18px;font-family:Helvetica;color:#000000;}\n-->\n</style>\n"
                b"</head>\n<body bgcolor=#FFFFFF vlink=blue link=blue>\n<div class=\"pg\"></div>\n")


def heading(n):
    return b"<br>\n<a name=%d><b>Page %d</b></a><br><br>" % (n, n)


def anchored(text, target):
    if target is None:
        return text
    return b"<a href=\"" + target + b"\">" + text + b"</a>"


def simple_targets(column):
    page1 = b"".join(anchored(line[0], line[column]) + b"<br>\n" for line in TARGET_LINES)
    return (SIMPLE_HEAD + heading(1) + page1 + heading(2) + b"Two<br>\n" + heading(3)
            + b"Three<br>\n</body>\n</html>\n")


def anchors(html):
    return re.findall(rb"<a href=\"([^\"]*)\">([^<]*)</a>", html)


class TargetsTest(ConversionTestCase):
    def setUp(self):
        super().setUp()
        self.write("doc.pdf", targets_document())

    def check_run(self, *args):
        result = self.run_skrivel(*args)
        self.assertEqual((result.status, result.stderr), (0, b""))
        return result

    def test_frames(self):
        self.check_run("doc.pdf")
        self.assertEqual(self.read("docs.html"), simple_targets(2))

    def test_no_frames(self):
        self.check_run("-noframes", "doc.pdf")
        self.assertEqual(self.read("doc.html"), simple_targets(3))

    def test_standard_output(self):
        result = self.run_skrivel("-stdout", "doc.pdf")
        self.assertEqual(result.stdout, simple_targets(3))

    def test_pdf_links_to_html(self):
        self.check_run("-p", "doc.pdf")
        self.assertEqual(self.read("docs.html"), simple_targets(5))

    def test_complex(self):
        self.check_run("-c", "doc.pdf")
        layers = b""
        for i, line in enumerate(TARGET_LINES):
            top = int((792 - (760 - 20 * i) - 11.4) * 1.6 + 0.5)
            layers += (b"<layer top=%d left=115><span class=\"ft0\">" % top
                       + anchored(line[0], line[4]) + b"</span></layer>\n")
        self.assertEqual(self.read("doc-1.html"), COMPLEX_HEAD + layers + b"</body>\n</html>\n")

    def test_complex_with_pdf_links_to_html(self):
        self.check_run("-c", "-p", "doc.pdf")
        page = self.read("doc-1.html")
        self.assertIn(b"<a href=\"other.html#3\">Other file page</a>", page)
        self.assertIn(b"<a href=\"doc-3.html\">Named in Dests</a>", page)


def one_word_pages(word, rects):
    """One page per rectangle, each with the word at (100, 500) and a link
    over the rectangle to page 1."""
    pages = [b"BT /F1 12 Tf 100 500 Td (%s) Tj ET" % word for _ in rects]
    return simple_pdf(pages, fonts=FONTS,
                      annots=lambda p: [[link(r, Dest=[p[0], "Fit"])] for r in rects])


# The word "Edge" at (100, 500): x from 100, device y 280.6 to 296.2,
# middle 288.4.
BOUNDARY_CASES = [
    ("right edge touches the word", [50, 480, 100, 520], False),
    ("one unit over the word", [50, 480, 101, 520], True),
    ("area ends just above the middle", [90, 504, 300, 520], False),
    ("area ends just below the middle", [90, 503, 300, 520], True),
    ("area starts just above the middle", [90, 480, 300, 504], True),
    ("area starts just below the middle", [90, 480, 300, 503], False),
    ("corners given the other way round", [300, 520, 50, 480], True),
]


class ContainsTest(ConversionTestCase):
    def test_boundaries(self):
        rects = [case[1] for case in BOUNDARY_CASES]
        result = self.convert(one_word_pages(b"Edge", rects))
        self.assertEqual(result.stderr, b"")
        body = b""
        for n, case in enumerate(BOUNDARY_CASES, start=1):
            word = b"<a href=\"doc.html#1\">Edge</a>" if case[2] else b"Edge"
            body += heading(n) + word + b"<br>\n"
        self.assertEqual(self.read("doc.html"), SIMPLE_HEAD + body + b"</body>\n</html>\n")

    def test_overlapping_links_first_wins(self):
        data = simple_pdf(
            [lines_page([b"Both", b"Second only"])], fonts=FONTS,
            annots=lambda p: [[link(line_rect(0), A=uri(b"first.html")),
                               link([60, 730, 410, 776], A=uri(b"second.html"))]])
        self.convert(data)
        self.assertEqual(anchors(self.read("doc.html")),
                         [(b"first.html", b"Both"), (b"second.html", b"Second only")])


    def test_merged_line_keeps_the_anchor_of_its_piece(self):
        # "left" ends at 90.232; "right" begins 3.992 further, so the two
        # pieces merge into one line after each got its markup.
        data = simple_pdf(
            [b"BT /F1 12 Tf 72 720 Td (left) Tj 20 0 Td (right) Tj ET"], fonts=FONTS,
            annots=lambda p: [[link([70, 716, 91, 732], A=uri(b"a.html"))]])
        self.convert(data)
        self.assertEqual(self.read("doc.html"),
                         SIMPLE_HEAD + heading(1) + b"<a href=\"a.html\">left</a> \nright<br>\n"
                         + b"</body>\n</html>\n")


class NameTreeTest(ConversionTestCase):
    """Named destinations in a name tree of inner nodes and leaves: each
    name is found through the kids whose Limits enclose it, and a name
    between two leaves, or outside the whole tree, is not found."""

    def test_names_through_kids_and_limits(self):
        names = [(b"alpha", 2), (b"delta", 3), (b"mike", 2), (b"papa", 3), (b"between", None),
                 (b"zulu", None), (b"aa", None)]

        def catalog(p):
            leaf_a = {"Limits": [b"alpha", b"delta"],
                      "Names": [b"alpha", [p[1], "Fit"], b"delta", {"D": [p[2], "Fit"]}]}
            leaf_m = {"Limits": [b"mike", b"papa"],
                      "Names": [b"mike", [p[1], "Fit"], b"papa", [p[2], "Fit"]]}
            inner = {"Limits": [b"mike", b"papa"], "Kids": [leaf_m]}
            # A kid without Limits is passed over.
            return {"Names": {"Dests": {"Kids": [{"Names": [b"zulu", [p[0], "Fit"]]}, leaf_a,
                                                 inner]}}}

        texts = [n for n, _page in names]
        data = simple_pdf([lines_page(texts), lines_page([b"Two"]), lines_page([b"Three"])],
                          fonts=FONTS, catalog=catalog,
                          annots=lambda p: [[link(line_rect(i), Dest=n)
                                             for i, (n, _page) in enumerate(names)], [], []])
        result = self.convert(data)
        self.assertEqual((result.status, result.stderr), (0, b""))
        self.assertEqual(anchors(self.read("doc.html")),
                         [(b"doc.html#%d" % page if page else b"", n) for n, page in names])


class RotatedPageTest(ConversionTestCase):
    """On a page turned by a quarter, the link's lower left corner becomes
    the area's upper right one; the area still covers the turned text."""

    def test_turned_pages_keep_their_links(self):
        content = b"BT /F1 12 Tf 72 720 Td (Turned) Tj ET"
        data = simple_pdf([content] * 4, fonts=FONTS,
                          page_entries=[{"Rotate": r} for r in (0, 90, 180, 270)],
                          annots=lambda p: [[link([60, 700, 200, 740], A=uri(b"t.html"))]] * 4)
        result = self.convert(data)
        self.assertEqual(result.stderr, b"")
        page = b"<a href=\"t.html\">Turned</a><br>\n"
        self.assertEqual(self.read("doc.html"),
                         SIMPLE_HEAD + b"".join(heading(n) + page for n in (1, 2, 3, 4))
                         + b"</body>\n</html>\n")


class BaseUriTest(ConversionTestCase):
    def convert_with_base(self, base, uris):
        texts = [b"Line %d" % i for i in range(len(uris))]
        data = simple_pdf([lines_page(texts)], fonts=FONTS,
                          annots=lambda p: [[link(line_rect(i), A=uri(u))
                                             for i, u in enumerate(uris)]],
                          catalog=lambda p: {"URI": {"Base": base}})
        result = self.convert(data)
        self.assertEqual(result.stderr, b"")
        return [target for target, _text in anchors(self.read("doc.html"))]

    def test_relative_uris_join_the_base(self):
        self.assertEqual(
            self.convert_with_base(b"http://example.com/doc/",
                                   [b"x.html", b"/y.html", b"https://other/", b"javascript:x"]),
            [b"http://example.com/doc/x.html", b"http://example.com/doc/y.html",
             b"https://other/", b""])

    def test_base_without_slash(self):
        self.assertEqual(self.convert_with_base(b"http://example.com/doc", [b"x.html"]),
                         [b"http://example.com/doc/x.html"])

    def test_unsafe_base_makes_relative_targets_empty(self):
        for base in (b"javascript:alert(1)//", b" JAVA\tSCRIPT:alert(1)//", b"data:text/html,"):
            self.assertEqual(self.convert_with_base(base, [b"x", b"http://h/"]),
                             [b"", b"http://h/"], base)

    def test_empty_base_leaves_the_uri(self):
        self.assertEqual(self.convert_with_base(b"", [b"x.html"]), [b"x.html"])


# Each annotation on a page of its own line "Plain"; none of them becomes
# an anchor, and each says why on standard error, in the order of Annots.
BAD_ANNOTATIONS = [
    ({"Subtype": "Link", "Rect": 5, "Dest": "A"}, b"Annotation rectangle is wrong type"),
    ({"Subtype": "Link", "Rect": [70, 750, 400], "Dest": "A"}, b"Bad annotation rectangle"),
    ({"Subtype": "Link", "Rect": [70, 750, 400, b"x"], "Dest": "A"},
     b"Bad annotation rectangle"),
    ({"Subtype": "Link", "Rect": [70, 750, 400, 770]}, b"Missing annotation destination/action"),
    ({"Subtype": "Link", "Rect": [70, 750, 400, 770], "A": {"S": b"URI"}},
     b"Bad annotation action"),
    ({"Subtype": "Link", "Rect": [70, 750, 400, 770], "Dest": 5},
     b"Illegal annotation destination"),
    ({"Subtype": "Link", "Rect": [70, 750, 400, 770], "Dest": [0, "Fit"]},
     b"Bad annotation destination"),
    ({"Subtype": "Link", "Rect": [70, 750, 400, 770], "Dest": [Ref(3), "Zoom"]},
     b"Unknown annotation destination type"),
    ({"Subtype": "Link", "Rect": [70, 750, 400, 770], "Dest": [Ref(3), "FitR", 1, 2]},
     b"Bad annotation destination position"),
    ({"Subtype": "Link", "Rect": [70, 750, 400, 770],
      "A": {"S": "GoToR", "F": 7, "D": [0, "Fit"]}}, b"Illegal file spec in link"),
    ({"Subtype": "Link", "Rect": [70, 750, 400, 770], "A": {"S": "Launch"}},
     b"Bad launch-type link action"),
    ({"Subtype": "Link", "Rect": [70, 750, 400, 770], "A": {"S": "URI", "URI": 1}},
     b"Illegal URI-type link"),
]


class BadAnnotationsTest(ConversionTestCase):
    def test_every_message(self):
        # A bad border only loses the width: the link itself stays.
        annots = [a for a, _message in BAD_ANNOTATIONS] + [
            {"Subtype": "Link", "Rect": [70, 750, 400, 770], "Border": 1, "A": uri(b"ok.html")}]
        data = simple_pdf([lines_page([b"Plain"])], fonts=FONTS, annots=lambda p: [annots])
        result = self.convert(data)
        expected = b"".join(b"Error: " + m + b"\n" for _a, m in BAD_ANNOTATIONS)
        self.assertEqual(result.stderr, expected + b"Error: Bad annotation border\n")
        self.assertEqual(self.read("doc.html"),
                         SIMPLE_HEAD + heading(1) + b"<a href=\"ok.html\">Plain</a><br>\n"
                         + b"</body>\n</html>\n")

    def test_annotations_that_are_not_dictionaries(self):
        annots = [5, b"link", "Link", [1, 2], None, Ref(999),
                  {"Subtype": "Text", "Rect": 5}, {"Rect": [70, 750, 400, 770], "Dest": "A"},
                  link(line_rect(0), A=uri(b"kept.html"))]
        data = simple_pdf([lines_page([b"Plain"])], fonts=FONTS, annots=lambda p: [annots])
        result = self.convert(data)
        self.assertEqual((result.status, result.stderr), (0, b""))
        self.assertEqual(anchors(self.read("doc.html")), [(b"kept.html", b"Plain")])

    def test_thousands_of_annotations(self):
        count = 4000
        texts = [b"Line %d" % i for i in range(30)]

        def annots(p):
            many = [link(line_rect(i % 30), A=uri(b"l%d.html" % i)) for i in range(count)]
            return [many + list(range(count))]

        result = self.convert(simple_pdf([lines_page(texts)], fonts=FONTS, annots=annots))
        self.assertEqual((result.status, result.stderr), (0, b""))
        self.assertEqual(anchors(self.read("doc.html")),
                         [(b"l%d.html" % i, b"Line %d" % i) for i in range(30)])

    def test_destinations_naming_missing_pages(self):
        dests = [[Ref(999), "Fit"], [Ref(1), "Fit"], "Missing", b"Missing"]
        data = simple_pdf([lines_page([b"L%d" % i for i in range(len(dests))])], fonts=FONTS,
                          annots=lambda p: [[link(line_rect(i), Dest=d)
                                             for i, d in enumerate(dests)]],
                          catalog=lambda p: {"Dests": {"Missing": [Ref(997), "Fit"]}})
        result = self.convert(data)
        self.assertEqual((result.status, result.stderr), (0, b""))
        self.assertEqual(anchors(self.read("doc.html")),
                         [(b"", b"L%d" % i) for i in range(len(dests))])


if __name__ == "__main__":
    unittest.main()
