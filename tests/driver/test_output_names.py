"""What a run writes where, as the driver decides it: the output base from
the arguments, the layout from the options, the page range from the
document, and the exit status when the output cannot be written. These tests
need the document and the HTML device; they skip while a three-page document
does not convert into three pages."""

import os
import subprocess
import tempfile
import unittest

from conversion import ConversionTestCase
from pdfwriter import simple_pdf, skrivel

THREE_PAGES = simple_pdf([b"BT /F1 12 Tf 72 720 Td (Page %d) Tj ET" % n for n in (1, 2, 3)],
                         fonts={"F1": "Helvetica"})


class OutputNamesTest(ConversionTestCase):
    def setUp(self):
        super().setUp()
        probe = os.path.join(self.dir, "probe")
        os.mkdir(probe)
        self.write(os.path.join("probe", "p.pdf"), THREE_PAGES)
        result = self.run_skrivel("-q", "p.pdf", cwd=probe)
        if result.stdout != b"Page-1\nPage-2\nPage-3\n":
            self.skipTest("pages do not convert yet")

    def convert(self, *args):
        """Runs the converter in a fresh directory holding the files named
        *.pdf/*.PDF/*.Pdf among args; returns the result and the new files."""
        work = tempfile.mkdtemp(dir=self.dir)
        for arg in args:
            if arg.lower().endswith(".pdf"):
                with open(os.path.join(work, arg), "wb") as f:
                    f.write(THREE_PAGES)
        before = set(os.listdir(work))
        result = self.run_skrivel(*args, cwd=work)
        return result, sorted(set(os.listdir(work)) - before)

    def test_output_base(self):
        rows = [
            ("pdf suffix cut", ["-noframes", "report.pdf"], "report.html"),
            ("upper-case suffix cut", ["-noframes", "report.PDF"], "report.html"),
            ("mixed case kept", ["-noframes", "report.Pdf"], "report.Pdf.html"),
            ("html name", ["-noframes", "a.pdf", "x.html"], "x.html"),
            ("HTML name", ["-noframes", "a.pdf", "x.HTML"], "x.html"),
            ("htm kept", ["-noframes", "a.pdf", "x.htm"], "x.htm.html"),
            ("one letter", ["-noframes", "a.pdf", "b"], "b.html"),
        ]
        for name, args, document in rows:
            with self.subTest(name):
                result, made = self.convert(*args)
                self.assertEqual(result.status, 0, result)
                self.assertIn(document, made)

    def test_complex_with_stdout_keeps_frames(self):
        result, made = self.convert("-c", "-stdout", "-f", "2", "-l", "2", "doc.pdf")
        self.assertEqual(result.status, 0, result)
        # The progress line counts the pages of the run, not of the document.
        self.assertEqual(result.stdout, b"Page-1\n")
        for name in ("doc.html", "doc_ind.html", "doc-2.html"):
            self.assertIn(name, made)

    def test_page_range_clamped(self):
        rows = [
            ("zeros mean all", ["-f", "0", "-l", "0"], b"Page-1\nPage-2\nPage-3\n"),
            ("last beyond the end", ["-f", "2", "-l", "99"], b"Page-1\nPage-2\n"),
            ("first behind last", ["-f", "5", "-l", "3"], b""),
        ]
        for name, args, progress in rows:
            with self.subTest(name):
                result, made = self.convert(*(args + ["doc.pdf"]))
                self.assertEqual(result.status, 0, result)
                self.assertEqual(result.stdout, progress)
                self.assertIn("doc.html", made)

    def test_device_not_ready_fails(self):
        result, made = self.convert("doc.pdf", os.path.join("missing", "out.html"))
        self.assertEqual(result.status, 1, result)
        self.assertIn(b"Couldn't open", result.stderr)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(made, [])

    def test_output_not_written_completely_fails(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        work = tempfile.mkdtemp(dir=self.dir)
        self.write(os.path.join(work, "doc.pdf"), THREE_PAGES)
        os.symlink("/dev/full", os.path.join(work, "full.html"))
        rows = [
            ("single document", ["-noframes", "doc.pdf", "full.html"], "'full.html'"),
            ("frame document", ["doc.pdf", "full.html"], "'full.html'"),
        ]
        for name, args, file_name in rows:
            with self.subTest(name):
                result = self.run_skrivel(*args, cwd=work)
                self.assertEqual(result.status, 1, result)
                self.assertIn(b"Error: Couldn't write file " + file_name.encode(), result.stderr)
        with self.subTest("standard output"), open("/dev/full", "wb") as full:
            proc = subprocess.run([skrivel(), "-stdout", "doc.pdf"], cwd=work, env=self.env,
                                  stdout=full, stderr=subprocess.PIPE, timeout=120)
            self.assertEqual(proc.returncode, 1, proc.stderr)
            self.assertIn(b"Error: Couldn't write file", proc.stderr)


if __name__ == "__main__":
    unittest.main()
