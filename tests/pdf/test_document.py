"""Opening documents end to end: where the cross-reference data is found,
how damaged files are rebuilt, which catalogs are refused and with which
messages, and how many pages each file converts into."""

import os
import unittest

from conversion import ConversionTestCase
from pdfwriter import PdfBuilder, Ref, simple_pdf

DAMAGED = b"Error (0): PDF file is damaged - attempting to reconstruct xref table...\n"
NO_TRAILER = b"Error: Couldn't find trailer dictionary\n"
NO_TABLE = b"Error: Couldn't read xref table\n"
NO_CATALOG = b"Error: Couldn't read page catalog\n"
ENCRYPTED = (b"Error: PDF file is encrypted and cannot be displayed\n"
             b"Error: * Decryption support is currently not included in dorvik\n"
             b"Error: * due to legal restrictions: the U.S.A. still has bogus\n"
             b"Error: * export controls on cryptography software.\n")


def progress(count):
    return b"".join(b"Page-%d\n" % n for n in range(1, count + 1))


def pages_document(count, builder=None):
    """A builder holding a catalog and a Pages node of count empty pages;
    returns (builder, catalog ref, pages ref)."""
    b = builder or PdfBuilder()
    pages = b.reserve()
    kids = [b.obj({"Type": "Page", "Parent": pages}) for _ in range(count)]
    b.obj({"Type": "Pages", "Kids": kids, "Count": count}, ref=pages)
    root = b.obj({"Type": "Catalog", "Pages": pages})
    return b, root, pages


def last_section(data):
    """Offset of the last "xref" keyword of data."""
    return data.rindex(b"\nxref\n") + 1


def finished(count, **finish):
    b, root, _ = pages_document(count)
    b.finish(root, **finish)
    return b.data()


class DocumentTest(ConversionTestCase):
    def assertConverts(self, data, pages, stderr=b""):
        result = self.convert(data)
        self.assertEqual(result.stderr, stderr)
        self.assertEqual(result.stdout, progress(pages))
        self.assertEqual(result.status, 0)

    def assertRefused(self, data, stderr):
        result = self.convert(data)
        self.assertEqual(result.stderr, stderr)
        self.assertEqual(result.stdout, b"")
        self.assertFalse(os.path.exists(os.path.join(self.dir, "doc.html")))

    def test_offsets_count_from_the_header(self):
        b = PdfBuilder(junk=b"j" * 299 + b"\n", offsets_from_header=True)
        b, root, _ = pages_document(2, b)
        b.finish(root)
        self.assertConverts(b.data(), 2)

    def test_offsets_counted_from_the_file_start_are_wrong(self):
        b = PdfBuilder(junk=b"j" * 299 + b"\n")
        b, root, _ = pages_document(2, b)
        b.finish(root)
        self.assertConverts(b.data(), 2, DAMAGED)

    def test_incremental_update_newer_object_wins(self):
        b, root, pages = pages_document(1)
        b.finish(root)
        first = Ref(2)  # the first page
        second = b.obj({"Type": "Page", "Parent": pages})
        b.obj({"Type": "Pages", "Kids": [first, second], "Count": 2}, ref=pages)
        b.finish(root)
        self.assertConverts(b.data(), 2)

    def test_incremental_update_newer_trailer_wins(self):
        b, root, _ = pages_document(1)
        b.finish(root)
        _, new_root, _ = pages_document(3, b)
        b.finish(new_root)
        self.assertConverts(b.data(), 3)

    def test_prev_chain_of_three_sections(self):
        b, root, pages = pages_document(1)
        b.finish(root)
        kids = [Ref(2)]
        for _ in range(2):
            kids.append(b.obj({"Type": "Page", "Parent": pages}))
            b.obj({"Type": "Pages", "Kids": kids, "Count": len(kids)}, ref=pages)
            b.finish(root)
        self.assertEqual(len(b.xref_offsets), 3)
        self.assertConverts(b.data(), 3)

    def test_prev_loop_ends_the_walk(self):
        b, root, _ = pages_document(1)
        section = b.offset()
        b.finish(root, trailer={"Prev": section})
        self.assertConverts(b.data(), 1)

    def test_damaged_tables_are_rebuilt(self):
        good = finished(2)
        xref = last_section(good)
        rows = [
            ("startxref two bytes early", finished(2, startxref=xref - 2)),
            ("startxref past the end", finished(2, startxref=10 ** 9)),
            ("missing xref", finished(2, table=False)),
            ("Size of 2^31-1", finished(2, size=2 ** 31 - 1)),
            ("truncated in the table", good[:xref + 40] + b"\n"
             + b"trailer\n<< /Size 5 /Root 4 0 R >>\nstartxref\n%d\n%%%%EOF\n" % xref),
        ]
        for name, data in rows:
            with self.subTest(name):
                self.assertConverts(data, 2, DAMAGED)

    def test_rebuild_keeps_the_winning_duplicate(self):
        def document(first_gen, second_gen, pages_gen):
            b = PdfBuilder()
            page_a = b.obj({"Type": "Page"})
            page_b = b.obj({"Type": "Page"})
            b.obj({"Type": "Pages", "Kids": [page_a], "Count": 1}, ref=Ref(5, first_gen))
            b.obj({"Type": "Pages", "Kids": [page_a, page_b], "Count": 2},
                  ref=Ref(5, second_gen))
            root = b.obj({"Type": "Catalog", "Pages": Ref(5, pages_gen)})
            b.finish(root, table=False)
            return b.data()

        rows = [
            ("equal generations: the later one", document(0, 0, 0), 2),
            ("higher generation first", document(1, 0, 1), 1),
            ("higher generation later", document(0, 1, 1), 2),
        ]
        for name, data, pages in rows:
            with self.subTest(name):
                self.assertConverts(data, pages, DAMAGED)

    def test_rebuild_reads_trailer_written_on_the_keyword_line(self):
        b, root, _ = pages_document(2)
        data = b.data() + b"trailer<</Root %d 0 R>>\n%%%%EOF\n" % root.num
        self.assertConverts(data, 2, DAMAGED)

    def test_rebuild_without_trailer(self):
        b, _, _ = pages_document(1)
        self.assertRefused(b.data(), DAMAGED + NO_TRAILER + NO_TABLE)

    def test_truncated_file(self):
        data = finished(3)
        self.assertRefused(data[:len(data) // 2], DAMAGED + NO_TRAILER + NO_TABLE)

    def test_encrypted_trailer(self):
        b, root, _ = pages_document(1)
        encrypt = b.obj({"Filter": "Standard", "V": 1})
        b.finish(root, trailer={"Encrypt": encrypt})
        self.assertRefused(b.data(), ENCRYPTED + NO_TABLE)

    def test_version_above_1_3(self):
        data = simple_pdf([b""], version="1.4")
        position = min(len(data), 1024)
        self.assertConverts(
            data, 1,
            b"Error (%d): PDF version 1.4 -- dorvik supports version 1.3 (continuing anyway)\n"
            % position)

    def test_catalog_errors_name_the_kind(self):
        def document(catalog=None, pages=None, kid=None, page=None):
            b = PdfBuilder()
            pages_ref = b.reserve()
            page_value = {"Type": "Page", "Parent": pages_ref}
            page_value.update(page or {})
            kid_ref = b.obj(page_value)
            node = {"Type": "Pages", "Kids": [kid_ref if kid is None else kid], "Count": 1}
            node.update(pages or {})
            b.obj(node, ref=pages_ref)
            value = {"Type": "Catalog", "Pages": pages_ref}
            value.update(catalog or {})
            root = b.obj(value)
            b.finish(root)
            return b.data()

        rows = [
            ("catalog without Type", document(catalog={"Type": None}),
             b"Error: Catalog object is wrong type (dictionary)\n"),
            ("Pages missing", document(catalog={"Pages": None}),
             b"Error: Top-level pages object is wrong type (null)\n"),
            ("Pages a name", document(catalog={"Pages": "Pages"}),
             b"Error: Top-level pages object is wrong type (name)\n"),
            ("Pages of type Page", document(pages={"Type": "Page"}),
             b"Error: Top-level pages object is wrong type (dictionary)\n"),
            ("Count a real", document(pages={"Count": 1.5}),
             b"Error: Page count in top-level pages object is wrong type (real)\n"),
            ("Kids a string", document(pages={"Kids": b"kids"}),
             b"Error: Kids object (page 1) is wrong type (string)\n"),
            ("kid an array", document(kid=[1]),
             b"Error: Kid object (page 1) is wrong type (array)\n"),
            ("kid outside the table", document(kid=Ref(999)),
             b"Error: Kid object (page 1) is wrong type (null)\n"),
            ("Annots a dictionary", document(page={"Annots": {}}),
             b"Error: Page annotations object (page 1) is wrong type (dictionary)\n"),
            ("Contents a boolean", document(page={"Contents": True}),
             b"Error: Page contents object (page 1) is wrong type (boolean)\n"),
            ("page tree loops", document(kid=Ref(1)),
             b"Error: Page tree loops or nests too deeply (page 1)\n"),
        ]
        for name, data, message in rows:
            with self.subTest(name):
                self.assertRefused(data, message + NO_CATALOG)

    def test_catalog_outside_the_file(self):
        data = finished(1)
        xref = last_section(data)
        root_entry = xref + len(b"xref\n0 4\n") + 3 * 20
        data = data[:root_entry] + b"9999999999" + data[root_entry + 10:]
        self.assertRefused(data, b"Error: Catalog object is wrong type (null)\n" + NO_CATALOG)

    def test_thousands_of_kids(self):
        b = PdfBuilder()
        pages = b.reserve()
        page = b.obj({"Type": "Page", "Parent": pages})
        b.obj({"Type": "Pages", "Kids": [page] * 3000, "Count": 3000}, ref=pages)
        root = b.obj({"Type": "Catalog", "Pages": pages})
        b.finish(root)
        self.assertConverts(b.data(), 3000)

    def test_shared_subtree_is_walked_per_reference(self):
        b = PdfBuilder()
        pages = b.reserve()
        shared = b.reserve()
        kids = [b.obj({"Type": "Page", "Parent": shared}) for _ in range(2)]
        b.obj({"Kids": kids, "Count": 2}, ref=shared)
        b.obj({"Type": "Pages", "Kids": [shared, shared], "Count": 4}, ref=pages)
        root = b.obj({"Type": "Catalog", "Pages": pages})
        b.finish(root)
        self.assertConverts(b.data(), 4)

    def test_count_beyond_the_leaves(self):
        b = PdfBuilder()
        pages = b.reserve()
        page = b.obj({"Type": "Page", "Parent": pages})
        b.obj({"Type": "Pages", "Kids": [page, page], "Count": 2 ** 31 - 1}, ref=pages)
        root = b.obj({"Type": "Catalog", "Pages": pages})
        b.finish(root)
        result = self.convert(b.data())
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.stdout, progress(2))

    def test_leaves_beyond_count(self):
        b = PdfBuilder()
        pages = b.reserve()
        page = b.obj({"Type": "Page", "Parent": pages})
        b.obj({"Type": "Pages", "Kids": [page, page, page], "Count": 1}, ref=pages)
        root = b.obj({"Type": "Catalog", "Pages": pages})
        b.finish(root)
        self.assertConverts(b.data(), 1)


if __name__ == "__main__":
    unittest.main()
