"""The committed standard-font tables are exactly what the generator script
writes from the metric files they were made from.

The comparison runs only where the installed metric files are those very
files (the committed tables record a digest of them): another release of the
font package may change a metric file, which says nothing about our code, so
that case is skipped with a message rather than failed.

The generator compares every width with a second source (the width tables
of python3-reportlab), so it runs under an interpreter that imports that;
its cross-check itself is tested here on made-up differences."""
import os
import runpy
import subprocess
import sys
import tempfile
import unittest

from externaltools import require_python_with

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "fonts", "tools", "make_standard_font_tables.py")
COMMITTED = os.path.join(ROOT, "fonts", "StandardFontTables.cpp")
AFM_DIR = "/usr/share/fonts/type1/urw-base35"
SECOND_SOURCE = "reportlab.pdfbase._fontdata"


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
        python = require_python_with(self, SECOND_SOURCE, "python3-reportlab")
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "tables.cpp")
            run = subprocess.run([python, SCRIPT, AFM_DIR, out], stdout=subprocess.PIPE)
            self.assertEqual(run.returncode, 0)
            with open(out, "rb") as f:
                generated = f.read()
        with open(COMMITTED, "rb") as f:
            committed = f.read()
        self.assertEqual(generated, committed)
        report = run.stdout.decode()
        self.assertIn("tables as written: 0 differences", report)
        self.assertIn("Helvetica code 164 fraction: 278 here, 167 in the second source", report)

    def test_cross_check_stops_at_an_unexplained_difference(self):
        generator = runpy.run_path(SCRIPT)
        names = [None] * 165
        # Helvetica's known entries list A and fraction, not b.
        names[65], names[98], names[164] = "A", "b", "fraction"
        ours = [0] * 165
        ours[65], ours[98], ours[164] = 667, 556, 167
        rows = [
            ("equal", {"A": 667, "b": 556, "fraction": 167}, True),
            ("explained by a known entry", {"A": 667, "b": 556, "fraction": 278}, True),
            ("other width", {"A": 667, "b": 500, "fraction": 167}, False),
            ("missing there", {"A": 667, "fraction": 167}, False),
        ]
        for label, theirs, passes in rows:
            with self.subTest(label):
                call = lambda: generator["cross_check"]("Helvetica", names, ours,
                                                        {"Helvetica": theirs})
                if passes:
                    compared, _ = call()
                    self.assertEqual(compared, 3)
                else:
                    with self.assertRaises(SystemExit):
                        call()
        with self.assertRaises(SystemExit, msg="a font the second source lacks"):
            generator["cross_check"]("Helvetica", names, ours, {})

    def test_generator_stops_without_the_second_source(self):
        probe = subprocess.run([sys.executable, "-c", "import " + SECOND_SOURCE],
                               stderr=subprocess.DEVNULL)
        if probe.returncode == 0:
            self.skipTest("the running interpreter imports " + SECOND_SOURCE)
        if not os.path.isdir(AFM_DIR):
            self.skipTest("metric files of fonts-urw-base35 not installed in " + AFM_DIR)
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "tables.cpp")
            run = subprocess.run([sys.executable, SCRIPT, AFM_DIR, out],
                                 stderr=subprocess.PIPE)
            self.assertEqual(run.returncode, 1)
            self.assertIn(b"python3-reportlab", run.stderr)
            self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
