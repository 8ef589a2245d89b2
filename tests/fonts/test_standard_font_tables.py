"""The committed standard-font tables are exactly what the generator script
writes from the metric files (where the machine has them)."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "fonts", "tools", "make_standard_font_tables.py")
COMMITTED = os.path.join(ROOT, "fonts", "StandardFontTables.cpp")
AFM_DIR = "/usr/share/fonts/type1/urw-base35"


class StandardFontTablesTest(unittest.TestCase):
    @unittest.skipUnless(os.path.isfile(os.path.join(AFM_DIR, "NimbusSans-Regular.afm")),
                         "metric files of fonts-urw-base35 not installed")
    def test_generator_reproduces_the_committed_tables(self):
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
