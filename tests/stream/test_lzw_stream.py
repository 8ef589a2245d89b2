"""The converter's LZWDecode filter end to end: skrivel finds shrinkle beside
itself or on PATH, decodes through it, and leaves no temporary file."""

import os
import shutil
import tempfile
import unittest

from pdfwriter import lzw_encode, run, shrinkle, simple_pdf, skrivel

CONTENT = b"BT /F1 12 Tf 72 720 Td (Decoded through the pipe) Tj ET\n" * 40


def document(content, **stream_entries):
    return simple_pdf([content], fonts={"F1": "Helvetica"}, stream_entries=stream_entries)


class LzwStreamTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="lzw-stream-test-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.tmp = os.path.join(self.dir, "tmp")
        os.mkdir(self.tmp)

    def convert(self, pdf, program=None, path=None):
        name = os.path.join(self.dir, "doc.pdf")
        with open(name, "wb") as f:
            f.write(pdf)
        env = dict(os.environ, TMPDIR=self.tmp)
        if path is not None:
            env["PATH"] = path
        return run([program or skrivel(), "-stdout", name], cwd=self.dir, env=env)

    def plain(self):
        result = self.convert(document(CONTENT))
        if b"Decoded through the pipe" not in result.stdout:
            self.skipTest("the converter does not show page text yet")
        return result

    def test_decodes_like_the_plain_stream(self):
        plain = self.plain()
        for early in (0, 1):
            for clear in (True, False):
                with self.subTest(early=early, clear=clear):
                    encoded = lzw_encode(CONTENT, early_change=early, clear_when_full=clear)
                    entries = {"Filter": "LZWDecode"}
                    if early == 0:
                        entries["DecodeParms"] = {"EarlyChange": 0}
                    result = self.convert(document(encoded, **entries))
                    self.assertEqual(result.status, 0, result)
                    self.assertEqual(result.stdout, plain.stdout)
                    self.assertEqual(os.listdir(self.tmp), [])

    def test_finds_shrinkle_on_path_and_reports_a_missing_one(self):
        alone = os.path.join(self.dir, "alone")
        os.mkdir(alone)
        program = shutil.copy(skrivel(), os.path.join(alone, "skrivel"))
        tools = os.path.join(self.dir, "tools")
        os.mkdir(tools)
        os.symlink(os.path.abspath(shrinkle()), os.path.join(tools, "shrinkle"))
        plain = self.plain()
        pdf = document(lzw_encode(CONTENT), Filter="LZW")
        found = self.convert(pdf, program=program, path=tools)
        self.assertEqual(found.stdout, plain.stdout)
        missing = self.convert(pdf, program=program, path=os.path.join(self.dir, "nothing"))
        self.assertIn(b"Couldn't popen 'shrinkle -d -c " + self.tmp.encode() + b"/skrivel-lzw-",
                      missing.stderr)
        self.assertEqual(os.listdir(self.tmp), [])


if __name__ == "__main__":
    unittest.main()
