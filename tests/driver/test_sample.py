"""The example document: the committed sample.pdf is what its generator
makes, and the converter takes it without complaint."""

import os
import subprocess
import sys
import unittest

from conversion import ConversionTestCase

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")


class SampleTest(ConversionTestCase):
    def test_committed_sample_matches_its_generator(self):
        out = os.path.join(self.dir, "sample.pdf")
        subprocess.run([sys.executable, os.path.join(EXAMPLES, "make_sample.py"), out],
                       check=True)
        with open(out, "rb") as made, open(os.path.join(EXAMPLES, "sample.pdf"), "rb") as kept:
            self.assertEqual(made.read(), kept.read())

    def test_sample_converts(self):
        result = self.run_skrivel(os.path.join(EXAMPLES, "sample.pdf"),
                                  os.path.join(self.dir, "sample.html"))
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.status, 0)


if __name__ == "__main__":
    unittest.main()
