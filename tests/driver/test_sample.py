"""The example document: the committed sample.pdf is what its generator
makes, and the converter takes it without complaint."""

import os
import subprocess
import sys
import tempfile
import unittest

from pdfwriter import run, skrivel

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")


class SampleTest(unittest.TestCase):
    def test_committed_sample_matches_its_generator(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "sample.pdf")
            subprocess.run([sys.executable, os.path.join(EXAMPLES, "make_sample.py"), out],
                           check=True)
            with open(out, "rb") as made, open(os.path.join(EXAMPLES, "sample.pdf"), "rb") as kept:
                self.assertEqual(made.read(), kept.read())

    def test_sample_converts(self):
        with tempfile.TemporaryDirectory() as tmp:
            result = run([skrivel(), os.path.join(EXAMPLES, "sample.pdf"),
                          os.path.join(tmp, "sample.html")],
                         env=dict(os.environ, HOME=tmp))
            self.assertEqual(result.stderr, b"")
            self.assertEqual(result.status, 0)


if __name__ == "__main__":
    unittest.main()
