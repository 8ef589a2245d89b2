"""Cross-reference streams and object streams with "-xrefstreams".

Every document here is written by tests/support/xrefstreams.py on the test
PDF writer: one page showing a line of Helvetica text, whose catalog, page
tree, page and font lie in object streams (or directly, where a case says
so) and whose content stream lies directly in the file. Each case converts
with "-xrefstreams -stdout" and looks for the page's text; the sound cases
also expect no message but the version warning. qpdf (where installed)
rewrites a document with object streams, whose conversion must equal that of
the same document with classic tables, byte for byte.

Without "-xrefstreams" such files take the damaged-file path as always.
"""

import subprocess
import unittest
import zlib

from conversion import ConversionTestCase
from externaltools import require_tool
from pdfwriter import PdfBuilder, Ref, simple_pdf
from xrefstreams import (compressed_entries, direct_entries, free_section, object_stream,
                         xref_stream)

CATALOG, PAGES, PAGE, FONT, CONTENT = 1, 2, 3, 4, 5


def messages_of(done):
    """The messages of a run without the version warning and the page
    progress lines."""
    lines = done.stderr.splitlines(keepends=True)
    return b"".join(line for line in lines
                    if b"PDF version 1.5 -- " not in line and not line.startswith(b"Page-"))


def members(text_ref=Ref(CONTENT)):
    return [(CATALOG, {"Type": "Catalog", "Pages": Ref(PAGES)}),
            (PAGES, {"Type": "Pages", "Kids": [Ref(PAGE)], "Count": 1}),
            (PAGE, {"Type": "Page", "Parent": Ref(PAGES), "MediaBox": [0, 0, 612, 792],
                    "Contents": text_ref, "Resources": {"Font": {"F1": Ref(FONT)}}}),
            (FONT, {"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica"})]


DAMAGED = b"Error (0): PDF file is damaged - attempting to reconstruct xref table...\n"
UNKNOWN_FONT = (b"Error: font resource is not a dictionary\n"
                b"Error (66): unknown font tag 'F1'\n"
                b"Error: No font in show\n")


def stream_length(b, at):
    """The length of the data of the stream object written at offset at."""
    start = b.buf.index(b"stream\n", at) + 7
    return b.buf.index(b"\nendstream", start) - start


def content(text):
    return b"BT /F1 12 Tf 72 720 Td (" + text + b") Tj ET"


def modern_document(text=b"Hello from an object stream", widths=(1, 4, 2), compress=True,
                    predictor=False, index=None, in_stream=(CATALOG, PAGES, PAGE, FONT),
                    stream_compress=True):
    """Objects in_stream in one object stream (object 6), the rest direct."""
    b = PdfBuilder(version="1.5")
    b.next_num = 6
    b.stream(content(text), ref=Ref(CONTENT))
    packed = [m for m in members() if m[0] in in_stream]
    for num, value in members():
        if num not in in_stream:
            b.obj(value, ref=Ref(num))
    entries = {}
    if packed:
        stm = object_stream(b, packed, compress=stream_compress, ref=Ref(6))
        entries.update(compressed_entries(stm, [num for num, _v in packed]))
    entries.update(direct_entries(b))
    xref_stream(b, entries, size=8, root=Ref(CATALOG), widths=widths, compress=compress,
                predictor=predictor, index=index, ref=Ref(7))
    return b.data()


class XrefStreamTest(ConversionTestCase):
    OPTIONS = ("-xrefstreams", "-stdout")

    def converts(self, data, text, messages=b""):
        done = self.convert(data)
        self.assertEqual(done.status, 0, done.stderr)
        self.assertIn(text, done.stdout)
        self.assertEqual(messages_of(done), messages)
        return done

    def test_field_widths(self):
        cases = [("1 4 2", (1, 4, 2)), ("1 2 1", (1, 2, 1)), ("1 8 0", (1, 8, 0)),
                 ("2 3 2", (2, 3, 2)), ("1 8 8", (1, 8, 8))]
        # Each width of each field (the offsets of these files need two bytes).
        cases += [("type field of %d" % w, (w, 4, 2)) for w in range(1, 9)]
        cases += [("offset field of %d" % w, (1, w, 2)) for w in range(2, 9)]
        cases += [("third field of %d" % w, (1, 4, w)) for w in range(0, 9)]
        for label, widths in cases:
            with self.subTest(label):
                self.converts(modern_document(widths=widths), b"Hello from an object stream")
        # A type field of width 0 makes every entry an offset: no object stream.
        with self.subTest("0 4 2"):
            self.converts(modern_document(widths=(0, 4, 2), in_stream=()),
                          b"Hello from an object stream")

    def test_stream_forms(self):
        cases = [("uncompressed cross-reference stream", {"compress": False}),
                 ("predictor on the cross-reference stream", {"predictor": True}),
                 ("uncompressed object stream", {"stream_compress": False}),
                 ("several subsections", {"index": [0, 3, 3, 2, 5, 3]})]
        for label, options in cases:
            with self.subTest(label):
                self.converts(modern_document(**options), b"Hello from an object stream")

    def test_prev_chain_from_a_stream_to_a_table_and_back(self):
        # Oldest: a stream section with everything; then a classic table that
        # replaces the content; newest: a stream section replacing it again.
        b = PdfBuilder(version="1.5")
        b.next_num = 6
        b.stream(content(b"oldest"), ref=Ref(CONTENT))
        stm = object_stream(b, members(), ref=Ref(6))
        entries = compressed_entries(stm, [CATALOG, PAGES, PAGE, FONT])
        entries.update(direct_entries(b))
        first = xref_stream(b, entries, size=8, root=Ref(CATALOG), ref=Ref(7), startxref=False)
        b.stream(content(b"middle"), ref=Ref(CONTENT))
        b.finish(Ref(CATALOG), trailer={"Prev": first}, size=8)
        middle = b.xref_offsets[-1]
        b.stream(content(b"newest text"), ref=Ref(CONTENT))
        xref_stream(b, direct_entries(b), size=9, root=Ref(CATALOG), prev=middle, ref=Ref(8))
        self.converts(b.data(), b"newest text")

    def test_hybrid_file(self):
        # A classic table for the direct objects; the objects of the object
        # stream only in the stream that XRefStm names, listed as free in the
        # table.
        b = PdfBuilder(version="1.5")
        b.next_num = 6
        b.stream(content(b"hybrid text"), ref=Ref(CONTENT))
        stm = object_stream(b, members(), ref=Ref(6))
        hidden = xref_stream(b, compressed_entries(stm, [CATALOG, PAGES, PAGE, FONT]), size=8,
                             ref=Ref(7), startxref=False)
        b.offsets = {(CONTENT, 0): b.buf.index(b"5 0 obj"), (6, 0): b.buf.index(b"6 0 obj")}
        b.finish(Ref(CATALOG), trailer={"XRefStm": hidden}, size=8)
        self.converts(b.data(), b"hybrid text")

    def test_a_newer_free_entry_hides_an_older_hidden_object(self):
        # An update frees the font, which the older hybrid section (or an
        # older stream section) holds in its cross-reference stream: the font
        # stays free: the text has no font.
        def hybrid(b):
            stm = object_stream(b, members(), ref=Ref(6))
            hidden = xref_stream(b, compressed_entries(stm, [CATALOG, PAGES, PAGE, FONT]),
                                 size=8, ref=Ref(7), startxref=False)
            b.offsets = {(CONTENT, 0): b.buf.index(b"5 0 obj"), (6, 0): b.buf.index(b"6 0 obj")}
            return b.finish(Ref(CATALOG), trailer={"XRefStm": hidden}, size=8)

        def stream_section(b):
            stm = object_stream(b, members(), ref=Ref(6))
            entries = compressed_entries(stm, [CATALOG, PAGES, PAGE, FONT])
            entries.update(direct_entries(b))
            return xref_stream(b, entries, size=8, root=Ref(CATALOG), ref=Ref(7))

        def freed_by_table(b, older):
            free_section(b, [FONT], size=8, root=Ref(CATALOG), prev=older)

        def freed_by_stream(b, older):
            xref_stream(b, {FONT: (0, 0, 1)}, size=9, root=Ref(CATALOG), prev=older, ref=Ref(8))

        cases = [("hybrid, freed by a table", hybrid, freed_by_table),
                 ("hybrid, freed by a stream", hybrid, freed_by_stream),
                 ("stream, freed by a table", stream_section, freed_by_table),
                 ("stream, freed by a stream", stream_section, freed_by_stream)]
        for label, older_section, newer_section in cases:
            with self.subTest(label):
                b = PdfBuilder(version="1.5")
                b.next_num = 6
                b.stream(content(b"hybrid text"), ref=Ref(CONTENT))
                newer_section(b, older_section(b))
                done = self.convert(b.data())
                self.assertEqual(done.status, 0, done.stderr)
                self.assertEqual(messages_of(done), UNKNOWN_FONT)

    def test_indirect_lengths(self):
        # An object stream's Length in an object of its own is read as any
        # other; a cross-reference stream's cannot be (nothing resolves
        # before the table is read), so that file is rebuilt.
        for label in ("object stream", "cross-reference stream"):
            with self.subTest(label):
                b = PdfBuilder(version="1.5")
                b.next_num = 9
                b.stream(content(b"measured text"), ref=Ref(CONTENT))
                lengths = {"object stream": {}, "cross-reference stream": {}}
                lengths[label] = {"length": Ref(8)}
                at = b.offset()
                stm = object_stream(b, members(), ref=Ref(6), **lengths["object stream"])
                if label == "object stream":
                    b.obj(stream_length(b, at), ref=Ref(8))
                entries = compressed_entries(stm, [CATALOG, PAGES, PAGE, FONT])
                entries.update(direct_entries(b))
                at = b.offset()
                xref = xref_stream(b, entries, size=9, root=Ref(CATALOG), ref=Ref(7),
                                   startxref=False, **lengths["cross-reference stream"])
                if label == "cross-reference stream":
                    b.obj(stream_length(b, at), ref=Ref(8))
                b.raw(b"startxref\n%d\n%%%%EOF\n" % xref)
                messages = b""
                if label == "cross-reference stream":
                    messages = b"Error (%d): Bad 'Length' attribute in stream\n" % (
                        b.buf.index(b"stream\n", at) + 7) + DAMAGED
                self.converts(b.data(), b"measured text", messages)

    def test_extends(self):
        # The entry of the font names stream 6 at index 0, where another
        # object stands; the font lies in stream 8, which 6 extends.
        b = PdfBuilder(version="1.5")
        b.next_num = 9
        b.stream(content(b"extended text"), ref=Ref(CONTENT))
        catalog, pages, page, font = members()
        inner = object_stream(b, [font], ref=Ref(8))
        outer = object_stream(b, [catalog, pages, page], ref=Ref(6), extends=inner)
        entries = compressed_entries(outer, [CATALOG, PAGES, PAGE])
        entries[FONT] = (2, 6, 0)
        entries.update(direct_entries(b))
        xref_stream(b, entries, size=10, root=Ref(CATALOG), ref=Ref(9))
        self.converts(b.data(), b"extended text")

    def test_damaged_file_is_rebuilt_with_its_object_streams(self):
        data = modern_document(text=b"rebuilt text")
        # startxref points nowhere: the scan finds the objects, those inside
        # the object stream, and the cross-reference stream as the trailer.
        broken = data.replace(b"startxref\n", b"startxref\n1").rstrip()
        self.converts(broken, b"rebuilt text",
                      b"Error (0): PDF file is damaged - attempting to reconstruct xref table...\n")

    def test_the_rebuild_takes_the_later_of_a_direct_and_a_compressed_object(self):
        # The page is written twice, directly and inside the object stream;
        # the one later in the file is the newer and names its content.
        catalog, pages, page, font = members()
        older = dict(page[1], Contents=Ref(CONTENT))
        newer = dict(page[1], Contents=Ref(8))
        for label, stream_first in (("object stream later", False), ("direct page later", True)):
            with self.subTest(label):
                b = PdfBuilder(version="1.5")
                b.next_num = 9
                b.stream(content(b"older page text"), ref=Ref(CONTENT))
                b.stream(content(b"newer page text"), ref=Ref(8))
                for num, value in (catalog, pages, font):
                    b.obj(value, ref=Ref(num))
                if stream_first:
                    object_stream(b, [(PAGE, older)], ref=Ref(6))
                    b.obj(newer, ref=Ref(PAGE))
                else:
                    b.obj(older, ref=Ref(PAGE))
                    object_stream(b, [(PAGE, newer)], ref=Ref(6))
                xref_stream(b, {}, size=9, root=Ref(CATALOG), ref=Ref(7))
                broken = b.data().replace(b"startxref\n", b"startxref\n1").rstrip()
                done = self.converts(broken, b"newer page text", DAMAGED)
                self.assertNotIn(b"older page text", done.stdout)

    def test_without_the_option_the_damaged_file_path_stays(self):
        done = self.run_skrivel_on(modern_document(), "-stdout")
        self.assertEqual(done.status, 1)
        self.assertTrue(done.stderr.endswith(
            b"Error (0): PDF file is damaged - attempting to reconstruct xref table...\n"
            b"Error: Couldn't find trailer dictionary\n"
            b"Error: Couldn't read xref table\n"), done.stderr)

    def run_skrivel_on(self, data, *options):
        self.write("doc.pdf", data)
        return self.run_skrivel(*options, "doc.pdf")


def lying_document(case):
    b = PdfBuilder(version="1.5")
    b.next_num = 6
    b.stream(content(b"survivor"), ref=Ref(CONTENT))
    stream_options = {}
    widths = (1, 4, 2)
    size = 8
    index = None
    extra_entries = {}
    prev = None
    if case == "N lying":
        stream_options = {"n": 1000}
    elif case == "First lying":
        stream_options = {"first": 99999}
    elif case == "offsets past the data":
        stream_options = {"offsets": [0, 5, 100000, 7]}
    packed = members()
    if case == "object stream whose Length lies inside it":
        packed.append((8, 300))
        stream_options = {"length": Ref(8)}
        size = 9
    stm = object_stream(b, packed, ref=Ref(6), **stream_options)
    entries = compressed_entries(stm, [num for num, _v in packed])
    entries.update(direct_entries(b))
    if case == "object stream that does not exist":
        entries[FONT] = (2, 40, 0)
    elif case == "object stream that names itself":
        entries[6] = (2, 6, 0)
    elif case == "object stream inside an object stream":
        entries[FONT] = (2, CATALOG, 0)
    elif case == "Index past Size":
        index = [0, 8, 100, 3]
        extra_entries = {100: (1, 12, 0), 101: (1, 10 ** 9, 0), 102: (2, 6, 50)}
    elif case == "Prev loop":
        prev = len(b.buf) - b.base
    entries.update(extra_entries)
    if case == "W above 8":
        widths = (1, 9, 2)
    elif case == "negative W":
        widths = (1, 4, 2)
    offset = xref_stream(b, entries, size=size, root=Ref(CATALOG), widths=widths, index=index,
                         prev=prev, ref=Ref(7))
    data = b.data()
    if case == "negative W":
        data = data.replace(b"/W [1 4 2]", b"/W [1 -4 2]")
    if case == "W above 8":
        pass
    return data, offset


class HostileXrefStreamTest(ConversionTestCase):
    OPTIONS = ("-xrefstreams", "-stdout")

    CASES = ["W above 8", "negative W", "Index past Size", "object stream that does not exist",
             "object stream that names itself", "object stream inside an object stream",
             "offsets past the data", "N lying", "First lying", "Prev loop",
             "object stream whose Length lies inside it"]

    def test_each_lie_ends_in_a_message_or_a_default(self):
        for case in self.CASES:
            with self.subTest(case):
                data, _offset = lying_document(case)
                done = self.convert(data)
                self.assertIn(done.status, (0, 1), done.stderr)
                self.assertLess(len(done.stderr), 4000, done.stderr)
                self.assertNotIn(b"runtime error", done.stderr)
                self.assertNotIn(b"AddressSanitizer", done.stderr)

    def test_index_counts_beyond_every_table_end_the_walk(self):
        # Index claims four tables of the largest size and more, for object
        # numbers beyond any table, over data that holds that many rows: the
        # walk stops at a budget of rows and the file is rebuilt (its objects
        # are all direct).
        largest = 1 << 23
        b = PdfBuilder(version="1.5")
        b.stream(content(b"survivor"), ref=Ref(CONTENT))
        for num, value in members():
            b.obj(value, ref=Ref(num))
        rows = 4 * largest + 1
        data = zlib.compress(bytes(rows), 9)
        offset = b.offset() - b.base
        b.stream(data, ref=Ref(6), Type="XRef", Size=7, W=[1, 0, 0], Root=Ref(CATALOG),
                 Index=[largest, largest - 1] * 4 + [largest, 5], Filter="FlateDecode")
        b.raw(b"startxref\n%d\n%%%%EOF\n" % offset)
        done = self.convert(b.data())
        self.assertEqual(done.status, 0, done.stderr)
        self.assertIn(b"survivor", done.stdout)
        self.assertEqual(messages_of(done), DAMAGED)

    def test_extends_loop(self):
        b = PdfBuilder(version="1.5")
        b.next_num = 9
        b.stream(content(b"looped"), ref=Ref(CONTENT))
        catalog, pages, page, _font = members()
        object_stream(b, [catalog, pages], ref=Ref(8), extends=Ref(6))
        outer = object_stream(b, [page], ref=Ref(6), extends=Ref(8))
        entries = {CATALOG: (2, 8, 0), PAGES: (2, 8, 1), PAGE: (2, 6, 0), FONT: (2, 6, 7)}
        entries.update(direct_entries(b))
        xref_stream(b, entries, size=10, root=Ref(CATALOG), ref=Ref(9))
        done = self.convert(b.data())
        # The font is in neither stream: the text is shown without it.
        self.assertEqual(done.status, 0, done.stderr)
        self.assertIn(b"unknown font tag 'F1'", done.stderr)


class QpdfTest(ConversionTestCase):
    def test_object_streams_convert_as_classic_tables(self):
        qpdf = require_tool(self, "qpdf", "qpdf")
        pages = [b"BT /F1 12 Tf 72 720 Td (Page %d of the rewritten file) Tj "
                 b"/F2 10 Tf 0 -20 Td (second line) Tj ET" % n for n in range(1, 6)]
        self.write("source.pdf", simple_pdf(pages, fonts={"F1": "Helvetica", "F2": "Times-Bold"}))
        for args, name in ((["--object-streams=disable"], "classic.pdf"),
                           (["--object-streams=generate"], "modern.pdf"),
                           (["--object-streams=generate", "--compress-streams=n"], "plain.pdf")):
            subprocess.run([qpdf] + args + ["source.pdf", name], cwd=self.dir, check=True)
        classic = self.run_skrivel("-stdout", "classic.pdf")
        self.assertEqual(classic.status, 0)
        self.assertIn(b"Page 5 of the rewritten file", classic.stdout)
        for name in ("modern.pdf", "plain.pdf"):
            with self.subTest(name):
                modern = self.run_skrivel("-xrefstreams", "-stdout", name)
                self.assertEqual(modern.status, 0, modern.stderr)
                self.assertEqual(modern.stdout, classic.stdout)


if __name__ == "__main__":
    unittest.main()
