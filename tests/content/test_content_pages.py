"""Page content through the whole converter: text drawn inside a form XObject
with its own resources, text on both sides of inline images, and hostile
content (a form that draws itself, random bytes, cut-off operators) that
still converts every page with messages and status 0."""

import os
import random
import unittest

from conversion import ConversionTestCase
from pdfwriter import PdfBuilder, Raw


def document(contents, xobjects=None, rotate=None):
    """One page per content stream; every page has Helvetica as F1 and the
    given XObjects (name -> function of the builder giving a Ref), turned by
    rotate degrees when given."""
    b = PdfBuilder()
    font = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica",
                  "Encoding": "WinAnsiEncoding"})
    resources = {"Font": {"F1": font}}
    if xobjects:
        resources["XObject"] = {name: make(b, font) for name, make in xobjects.items()}
    pages = b.reserve()
    kids = []
    for content in contents:
        page = {"Type": "Page", "Parent": pages, "MediaBox": [0, 0, 612, 792],
                "Contents": b.stream(content), "Resources": resources}
        if rotate is not None:
            page["Rotate"] = rotate
        kids.append(b.obj(page))
    b.obj({"Type": "Pages", "Kids": kids, "Count": len(kids)}, ref=pages)
    b.finish(b.obj({"Type": "Catalog", "Pages": pages}))
    return b.data()


def text_form(b, font):
    # The form's own font resource, under a tag the page does not have.
    return b.stream(b"BT /FF 12 Tf 0 0 Td (Inside form) Tj ET", Type="XObject",
                    Subtype="Form", FormType=1, BBox=[0, 0, 200, 50],
                    Matrix=[1, 0, 0, 1, 72, 600], Resources={"Font": {"FF": font}})


def self_form(b, font):
    ref = b.reserve()
    b.stream(b"/Me Do /Me Do", ref=ref, Subtype="Form", FormType=1, BBox=[0, 0, 1, 1],
             Resources={"XObject": {"Me": ref}})
    return ref


class ContentPagesTest(ConversionTestCase):
    def convert(self, data):
        path = self.write("doc.pdf", data)
        out = os.path.join(self.dir, "out.html")
        result = self.run_skrivel("-noframes", path, out)
        html = b""
        if os.path.exists(out):
            with open(out, "rb") as f:
                html = f.read()
        return result, html

    def test_text_positions_on_turned_pages(self):
        # Text starting at (72, 700) and (400, 100) on a 612 x 792 page: the
        # page matrix of each turn takes it to the device, where the layer's
        # top is 0.95 of the 12-point size above the baseline, at scale 1.6.
        content = (b"BT /F1 12 Tf 72 700 Td (Upper) Tj ET "
                   b"BT /F1 12 Tf 400 100 Td (Lower) Tj ET")
        page_matrix = {0: (1, 0, 0, -1, 0, 792), 90: (0, 1, 1, 0, 0, 0),
                       180: (-1, 0, 0, 1, 612, 0), 270: (0, -1, -1, 0, 792, 612),
                       45: (1, 0, 0, -1, 0, 792)}
        for rotate, (a, b, c, d, e, f) in page_matrix.items():
            with self.subTest(rotate=rotate):
                path = self.write("turned%d.pdf" % rotate, document([content], rotate=rotate))
                result = self.run_skrivel("-c", path, "turned%d" % rotate)
                self.assertEqual((result.status, result.stderr), (0, b""))
                html = self.read("turned%d-1.html" % rotate)
                for text, (x, y) in ((b"Upper", (72, 700)), (b"Lower", (400, 100))):
                    dx, dy = a * x + c * y + e, b * x + d * y + f
                    layer = b"<layer top=%d left=%d><span class=\"ft0\">%s</span></layer>" % (
                        int((dy - 0.95 * 12) * 1.6 + 0.5), int(dx * 1.6 + 0.5), text)
                    self.assertIn(layer, html)

    def test_text_inside_a_form(self):
        result, html = self.convert(document([b"/Fm Do"], {"Fm": text_form}))
        self.assertEqual((result.status, result.stderr), (0, b""))
        self.assertIn(b"Inside form", html)

    def test_text_around_inline_images(self):
        content = (b"BT /F1 12 Tf 72 700 Td (Before) Tj ET\n"
                   b"BI /W 8 /H 2 /IM true /BPC 1 ID \x00\xff EI\n"
                   b"BT /F1 12 Tf 72 650 Td (Between) Tj ET\n"
                   b"BI /W 1 /H 1 /BPC 8 /CS /G ID \x00 no end marker here "
                   b"BT /F1 12 Tf 72 600 Td (Lost) Tj ET")
        result, html = self.convert(document([content]))
        self.assertEqual((result.status, result.stderr), (0, b""))
        self.assertIn(b"Before", html)
        self.assertIn(b"Between", html)
        # The second image has no end marker: it takes the rest of the content.
        self.assertNotIn(b"Lost", html)

    def test_a_form_that_draws_itself(self):
        result, html = self.convert(document([b"/Me Do BT /F1 12 Tf (After) Tj ET"],
                                             {"Me": self_form}))
        self.assertEqual(result.status, 0)
        self.assertIn(b"Form XObjects nested too deeply", result.stderr)
        self.assertIn(b"After", html)

    def test_hostile_content_converts_every_page(self):
        rng = random.Random(6)
        pages = [bytes(rng.randrange(256) for _ in range(300)) for _ in range(6)]
        pages.append(b"1 2 3 4 5 6 7 8 9 10 re (unterminated")
        pages.append(b"BT /F1 12 Tf [(a) -500 /x (b)] TJ /Nothing Do 0 0 m 5 5 l S BI /W")
        result, _html = self.convert(document(pages, {"Me": self_form}))
        self.assertEqual(result.status, 0)
        self.assertEqual(result.stdout.count(b"Page-"), len(pages))
        for message in (b"Too many args in content stream",
                        b"Wrong number (8) of args to 're' operator",
                        b"Element of show/space array must be number or string",
                        b"XObject 'Nothing' is unknown",
                        b"End of file in inline image"):
            self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main()
