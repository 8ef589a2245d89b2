"""What a browser of today shows of the complex layout: with -css every text
block lands where the layout places it, and pages do not overlap; the layers
of plain -c are not positioned at all.

Each page document is opened in headless chromium (--dump-dom) as a copy to
which a small script is appended. The script records, for every text block
(a positioned div of -css, a layer of -c), its bounding rectangle and its
computed position, and for every page block its rectangle; the record comes
back inside the dumped document. The positions the layout gives are read
from the markup of the -c page: -css must put each block there, relative to
its page's block. The pages are also shown one after another in one
document, as a reader scrolling through them sees them, to show that each
page keeps its room.
"""

import os
import re
import unittest

from conversion import ConversionTestCase
from externaltools import require_tool
from headlessbrowser import recorded
from pdfwriter import simple_pdf

PAGES = [
    b"BT /F1 24 Tf 72 720 Td (A title) Tj ET\n"
    b"BT /F2 12 Tf 72 600 Td (left column) Tj ET\n"
    b"BT /F2 12 Tf 320 600 Td (right column) Tj ET\n"
    b"BT /F3 10 Tf 72 90 Td (foot note) Tj ET",
    b"BT /F2 12 Tf 100 500 Td (second page) Tj ET\n"
    b"BT /F1 18 Tf 600 300 Td (far right) Tj ET\n"
    b"BT /F3 10 Tf 72 60 Td (bottom line) Tj ET",
]
# The second page lies on its side: its block is wider than high.
PAGE_BOXES = [(0, 0, 612, 792), (0, 0, 792, 612)]
FONTS = {"F1": "Helvetica-Bold", "F2": "Times-Roman", "F3": "Courier"}

RECORDER = b"""
<script>
(function () {
  var pageBlocks = Array.prototype.slice.call(
      document.querySelectorAll('div[style^="position:relative"]'));
  function box(e) {
    var r = e.getBoundingClientRect();
    return {top: r.top, left: r.left, width: r.width, height: r.height};
  }
  var record = {pages: pageBlocks.map(box), blocks: []};
  document.querySelectorAll('div[style^="position:absolute"], layer').forEach(function (e) {
    var b = box(e);
    b.text = e.textContent;
    b.position = getComputedStyle(e).position;
    b.page = pageBlocks.indexOf(e.closest('div[style^="position:relative"]'));
    record.blocks.push(b);
  });
  var out = document.createElement('pre');
  out.id = 'recorded';
  out.textContent = JSON.stringify(record);
  document.body.appendChild(out);
})();
</script>
"""

LAYER = re.compile(rb"<layer top=(-?\d+) left=(-?\d+)>")
CSS_BLOCK = re.compile(rb'<div style="position:absolute;top:(-?\d+)px;left:(-?\d+)px">')
PAGE_BLOCK = re.compile(rb'<div style="position:relative;width:(\d+)px;height:(\d+)px">')
BODY = re.compile(rb"<body[^>]*>\n(.*)</body>", re.S)


class BrowserTest(ConversionTestCase):
    def setUp(self):
        super().setUp()
        self.chromium = require_tool(self, "chromium", "chromium")
        self.write("doc.pdf", simple_pdf(PAGES, fonts=FONTS, page_boxes=PAGE_BOXES))
        for layout, options in (("c", ["-c"]), ("css", ["-css"])):
            os.mkdir(os.path.join(self.dir, layout))
            result = self.run_skrivel("-q", *options, "doc.pdf", layout + "/doc.html")
            self.assertEqual(result.status, 0, result)
        if not LAYER.search(self.read("c/doc-1.html")):
            self.skipTest("the document's text does not reach the page documents yet")

    def record(self, html):
        """Opens html (bytes) in the browser with the recorder appended; the
        record."""
        return recorded(self, html, RECORDER)

    def layout_positions(self, n):
        """(top, left) of each piece of page n, as the -c layout writes them."""
        return [(int(t), int(l)) for t, l in LAYER.findall(self.read("c/doc-%d.html" % n))]

    def test_css_blocks_land_where_the_layout_places_them(self):
        for n in (1, 2):
            with self.subTest(page=n):
                html = self.read("css/doc-%d.html" % n)
                expected = self.layout_positions(n)
                self.assertEqual([(int(t), int(l)) for t, l in CSS_BLOCK.findall(html)], expected)
                width, height = (int(v) for v in PAGE_BLOCK.search(html).groups())
                record = self.record(html)
                self.assertEqual(len(record["pages"]), 1)
                page = record["pages"][0]
                self.assertEqual((page["width"], page["height"]), (width, height))
                self.assertEqual(len(record["blocks"]), len(expected))
                for block, (top, left) in zip(record["blocks"], expected):
                    self.assertEqual(block["position"], "absolute", block)
                    self.assertAlmostEqual(block["top"] - page["top"], top, delta=1, msg=block)
                    self.assertAlmostEqual(block["left"] - page["left"], left, delta=1,
                                           msg=block)

    def test_pages_shown_one_after_another_do_not_overlap(self):
        bodies = [BODY.search(self.read("css/doc-%d.html" % n)).group(1) for n in (1, 2)]
        html = b"<html>\n<head>\n</head>\n<body>\n" + b"".join(bodies) + b"</body>\n</html>\n"
        record = self.record(html)
        pages = record["pages"]
        self.assertEqual(len(pages), 2)
        self.assertGreaterEqual(pages[1]["top"], pages[0]["top"] + pages[0]["height"] - 1)
        self.assertGreater(pages[1]["width"], pages[1]["height"])
        expected = [(0, pos) for pos in self.layout_positions(1)]
        expected += [(1, pos) for pos in self.layout_positions(2)]
        self.assertEqual(len(record["blocks"]), len(expected))
        for block, (index, (top, left)) in zip(record["blocks"], expected):
            page = pages[index]
            self.assertEqual(block["page"], index, block)
            self.assertAlmostEqual(block["top"] - page["top"], top, delta=1, msg=block)
            self.assertAlmostEqual(block["left"] - page["left"], left, delta=1, msg=block)
            self.assertLess(block["top"], page["top"] + page["height"], block)
            self.assertLess(block["left"], page["left"] + page["width"], block)

    def test_plain_complex_layout_is_not_positioned(self):
        expected = self.layout_positions(1)
        record = self.record(self.read("c/doc-1.html"))
        self.assertEqual(record["pages"], [])
        self.assertEqual(len(record["blocks"]), len(expected))
        self.assertEqual({block["position"] for block in record["blocks"]}, {"static"})
        # the layers run on as one paragraph at the top of the page: the
        # pieces are not where the layout places them
        misplaced = [block for block, (top, left) in zip(record["blocks"], expected)
                     if abs(block["top"] - top) > 1 or abs(block["left"] - left) > 1]
        self.assertTrue(misplaced)
        self.assertLess(max(block["top"] for block in record["blocks"]), expected[-1][0] - 1)


if __name__ == "__main__":
    unittest.main()
