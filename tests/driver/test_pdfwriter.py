"""The test PDF writer itself: its xref tables must point at the objects."""

import re
import unittest

from pdfwriter import HexString, PdfBuilder, Raw, Ref, link, serialize, simple_pdf


def xref_sections(data, offset):
    """Yields {num: offset} for the section at offset and each Prev behind it."""
    while offset is not None:
        assert data[offset:offset + 5] == b"xref\n", data[offset:offset + 20]
        pos = offset + 5
        table = {}
        while True:
            m = re.compile(rb"(\d+) (\d+)\n").match(data, pos)
            if not m:
                break
            first, count = int(m.group(1)), int(m.group(2))
            pos = m.end()
            for k in range(count):
                entry = data[pos:pos + 20]
                assert len(entry) == 20 and entry.endswith(b" \n"), entry
                if entry[17:18] == b"n":
                    table[first + k] = int(entry[:10])
                pos += 20
        yield table
        prev = re.compile(rb"/Prev (\d+)").search(data, pos, data.index(b"startxref", pos))
        offset = int(prev.group(1)) if prev else None


class SerializeTest(unittest.TestCase):
    def test_values(self):
        rows = [
            ("name", "Page", b"/Page"),
            ("name with slash", "/Type", b"/Type"),
            ("name escapes", "A B#", b"/A#20B#23"),
            ("literal escapes", b"a(b)\\c\r", b"(a\\(b\\)\\\\c\\r)"),
            ("hex", HexString(b"\x01\xab"), b"<01AB>"),
            ("numbers", [1, -2, 0.5, 2.0, -0.0], b"[1 -2 0.5 2 0]"),
            ("constants", [True, False, None], b"[true false null]"),
            ("ref", Ref(7, 2), b"7 2 R"),
            ("dict", {"Type": "Font", "Size": 3}, b"<< /Type /Font /Size 3 >>"),
            ("raw", Raw(b"1 0 obj"), b"1 0 obj"),
        ]
        for name, value, expected in rows:
            with self.subTest(name):
                self.assertEqual(serialize(value), expected)


class BuilderTest(unittest.TestCase):
    def check_points_at_objects(self, data, table):
        for num, off in table.items():
            self.assertTrue(data[off:].startswith(b"%d " % num), (num, data[off:off + 12]))

    def test_simple_document_xref_is_exact(self):
        data = simple_pdf([b"BT ET", b"BT ET"], fonts={"F1": "Helvetica"})
        self.assertTrue(data.startswith(b"%PDF-1.3\n"))
        startxref = int(re.search(rb"startxref\n(\d+)\n%%EOF\n$", data).group(1))
        tables = list(xref_sections(data, startxref))
        self.assertEqual(len(tables), 1)
        self.assertEqual(sorted(tables[0]), list(range(1, 8)))
        self.check_points_at_objects(data, tables[0])

    def test_links_name_the_pages(self):
        data = simple_pdf(
            [b"BT ET", b"BT ET"],
            annots=lambda p: [[link([1, 2, 3, 4], Dest=[p[1], "Fit"]), 7], []],
            catalog=lambda p: {"Dests": {"D": [p[0], "Fit"]}},
            page_entries=[{}, {"Rotate": 90}])
        pages = re.search(rb"/Kids \[(\d+) 0 R (\d+) 0 R\]", data).groups()
        self.assertIn(b"<< /Type /Annot /Subtype /Link /Rect [1 2 3 4] /Dest [%s 0 R /Fit] >>"
                      % pages[1], data)
        self.assertRegex(data, rb"/Annots \[\d+ 0 R 7\]")
        self.assertIn(b"/Dests << /D [%s 0 R /Fit] >>" % pages[0], data)
        self.assertIn(b"/Rotate 90", data)
        startxref = int(re.search(rb"startxref\n(\d+)\n%%EOF\n$", data).group(1))
        self.check_points_at_objects(data, next(xref_sections(data, startxref)))

    def test_incremental_update_chains_prev(self):
        b, root = simple_pdf([b"BT ET"], finish=False)
        b.finish(root)
        b.obj({"Type": "Catalog", "Pages": Ref(3)}, ref=root)
        b.obj(b"new")
        b.finish(root)
        data = b.data()
        self.assertEqual(len(b.xref_offsets), 2)
        tables = list(xref_sections(data, b.xref_offsets[-1]))
        self.assertEqual(len(tables), 2)
        self.assertEqual(sorted(tables[0]), [root.num, root.num + 1])
        for table in tables:
            self.check_points_at_objects(data, table)

    def test_damage_options(self):
        b = PdfBuilder(version="1.7", junk=b"garbage\n")
        root = b.obj({"Type": "Catalog"})
        b.finish(root, startxref=3, table=False, trailer={"Encrypt": Ref(9)}, eof=False)
        data = b.data()
        self.assertTrue(data.startswith(b"garbage\n%PDF-1.7\n"))
        self.assertNotIn(b"xref\n0", data)
        self.assertIn(b"/Encrypt 9 0 R", data)
        self.assertTrue(data.endswith(b"startxref\n3\n"))

    def test_stream_length(self):
        b = PdfBuilder()
        b.stream(b"abc", Filter="ASCIIHexDecode")
        b.stream(b"abc", length=99)
        data = b.data()
        self.assertIn(b"<< /Filter /ASCIIHexDecode /Length 3 >>\nstream\nabc\nendstream", data)
        self.assertIn(b"/Length 99 >>", data)


if __name__ == "__main__":
    unittest.main()
