"""The converter's command line: the usage text, its exit status, and the
document that cannot be opened."""

import os
import tempfile
import unittest

from pdfwriter import run, simple_pdf, skrivel

USAGE = (
    b"skrivel version 0.22\n"
    b"Usage: skrivel [options] <PDF-file> [<html-file>]\n"
    b"  -f <int>             : first page to convert\n"
    b"  -l <int>             : last page to convert\n"
    b"  -q                   : don't print any messages or errors\n"
    b"  -h                   : print usage information\n"
    b"  -help                : print usage information\n"
    b"  -p                   : exchange .pdf links by .html\n"
    b"  -c                   : generate complex document\n"
    b"  -css                 : position the complex layout with CSS\n"
    b"  -i                   : ignore images\n"
    b"  -noframes            : generate no frames\n"
    b"  -stdout              : use standard output\n"
    b"  -ext <string>        : set extension for images (in the Html-file) (default png)\n"
    b"  -decrypt             : open encrypted documents whose user password is empty\n"
    b"  -xrefstreams         : read cross-reference and object streams\n"
    b"  -unicode             : read Type 0 fonts and ToUnicode maps\n"
    b"  -png                 : write images other than JPEG as PNG files\n"
)

ONE_PAGE = simple_pdf([b"BT /F1 12 Tf 72 720 Td (Hello) Tj ET"], fonts={"F1": "Helvetica"})

# A wrong startxref offset and content with stray tokens, unknown operators
# and operators short of operands: each is reported and worked around.
DAMAGED = simple_pdf([b"BT /F1 12 Tf 72 720 Td (Hello) Tj ) ] >> /Nope 1 2 Tq"
                      b" Tj 5 Td (World) Tj ET"], fonts={"F1": "Helvetica"}).replace(b"startxref\n", b"startxref\n9")


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.home = tempfile.TemporaryDirectory()
        self.env = dict(os.environ, HOME=self.home.name)
        with open(os.path.join(self.dir, "a.pdf"), "wb") as f:
            f.write(ONE_PAGE)

    def tearDown(self):
        self.tmp.cleanup()
        self.home.cleanup()

    def skrivel(self, *args):
        return run([skrivel()] + list(args), cwd=self.dir, env=self.env)

    def test_bad_command_lines_print_usage(self):
        rows = [
            ("no arguments", []),
            ("three positional arguments", ["a.pdf", "b.html", "c"]),
            ("-h with valid names", ["-h", "a.pdf", "out.html"]),
            ("-help", ["a.pdf", "-help"]),
            ("-f with a word", ["-f", "x7", "a.pdf"]),
            ("-l without its number", ["a.pdf", "-l"]),
            ("-ext without its text", ["a.pdf", "-ext"]),
            ("quiet does not hide usage", ["-q"]),
        ]
        for name, args in rows:
            with self.subTest(name):
                result = self.skrivel(*args)
                self.assertEqual(result.stderr, USAGE)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.status, 1)
                self.assertEqual(sorted(os.listdir(self.dir)), ["a.pdf"])

    def test_missing_document(self):
        rows = [
            ("missing file", ["missing.pdf"], b"Error: Couldn't open file 'missing.pdf'\n"),
            ("unknown dash argument is the file", ["-x", "a.pdf"],
             b"Error: Couldn't open file '-x'\n"),
            ("double dash ends options", ["--", "-q"], b"Error: Couldn't open file '-q'\n"),
            ("percent in the name", ["100%s.pdf"], b"Error: Couldn't open file '100%s.pdf'\n"),
            ("quiet", ["-q", "missing.pdf"], b""),
        ]
        for name, args, stderr in rows:
            with self.subTest(name):
                result = self.skrivel(*args)
                self.assertEqual(result.stderr, stderr)
                self.assertEqual(result.status, 1)
                self.assertEqual(sorted(os.listdir(self.dir)), ["a.pdf"])

    def test_quiet_silences_every_message_and_changes_nothing_else(self):
        with open(os.path.join(self.dir, "bad.pdf"), "wb") as f:
            f.write(DAMAGED)
        documents = {}
        for quiet in (False, True):
            args = (["-q"] if quiet else []) + ["-noframes", "bad.pdf", "out%d.html" % quiet]
            result = self.skrivel(*args)
            self.assertEqual((result.status, result.stdout), (0, b"Page-1\n"), result)
            if quiet:
                self.assertEqual(result.stderr, b"")
            else:
                lines = result.stderr.splitlines(True)
                self.assertGreaterEqual(len(lines), 4, result)
                for line in lines:
                    self.assertRegex(line, rb"^Error( \(\d+\))?: [^\n]+\n$")
            with open(os.path.join(self.dir, "out%d.html" % quiet), "rb") as f:
                documents[quiet] = f.read()
        self.assertEqual(documents[True], documents[False])
        self.assertIn(b"HelloWorld", documents[True])

    def test_name_found_in_upper_case(self):
        os.rename(os.path.join(self.dir, "a.pdf"), os.path.join(self.dir, "DOC.PDF"))
        result = self.skrivel("-q", "Doc.pdf")
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.status, 0)

    def test_name_found_in_lower_case(self):
        os.rename(os.path.join(self.dir, "a.pdf"), os.path.join(self.dir, "doc.pdf"))
        result = self.skrivel("DOC.PDF")
        self.assertNotIn(b"Couldn't open file", result.stderr)
        self.assertEqual(result.status, 0)


if __name__ == "__main__":
    unittest.main()
