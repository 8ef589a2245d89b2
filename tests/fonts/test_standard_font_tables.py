"""The committed standard-font tables are exactly what the generator script
writes from the metric files they were made from.

The comparison runs only where the installed metric files are those very
files (the committed tables record a digest of them): another release of the
font package may change a metric file, which says nothing about our code, so
that case is skipped with a message rather than failed."""
import os
import runpy
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "fonts", "tools", "make_standard_font_tables.py")
COMMITTED = os.path.join(ROOT, "fonts", "StandardFontTables.cpp")
AFM_DIR = "/usr/share/fonts/type1/urw-base35"


class StandardFontTablesTest(unittest.TestCase):
    def test_committed_tables_record_their_metric_files(self):
        generator = runpy.run_path(SCRIPT)
        recorded = generator["committed_digest"](COMMITTED)
        self.assertIsNotNone(recorded, "the committed tables carry no metric-file digest")
        self.assertRegex(recorded, "^[0-9a-f]{64}$")

    def test_generator_reproduces_the_committed_tables(self):
        generator = runpy.run_path(SCRIPT)
        installed = generator["metrics_digest"](AFM_DIR)
        if installed is None:
            self.skipTest("metric files of fonts-urw-base35 not installed in " + AFM_DIR)
        if installed != generator["committed_digest"](COMMITTED):
            self.skipTest("the installed metric files in %s differ from those the committed "
                          "tables were made from (another package release); run %s and review "
                          "the differences to compare" % (AFM_DIR, SCRIPT))
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "tables.cpp")
            subprocess.run([sys.executable, SCRIPT, AFM_DIR, out], check=True)
            with open(out, "rb") as f:
                generated = f.read()
        with open(COMMITTED, "rb") as f:
            committed = f.read()
        self.assertEqual(generated, committed)


if __name__ == "__main__":
    unittest.main()
