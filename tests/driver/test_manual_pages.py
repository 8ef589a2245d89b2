"""The manual pages in man/: formatted without a warning by groff and man,
and naming every option that the programs' usage texts list."""

import os
import re
import subprocess
import unittest

from externaltools import require_tool
from pdfwriter import run, skrivel

MAN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "man")
PAGES = ("skrivel.1", "shrinkle.1")


def page_path(name):
    return os.path.join(MAN, name)


def option_lines(page):
    """The options that the page describes: the first word of each tagged
    paragraph, with roff's minus signs as plain ones."""
    with open(page_path(page)) as f:
        lines = f.read().splitlines()
    options = set()
    for tag, line in zip(lines, lines[1:]):
        if tag == ".TP" and line.startswith((".B ", ".BI ", ".BR ")):
            for word in re.findall(r"\\-[\\\-\w]+", line):
                options.add(word.replace("\\-", "-"))
    return options


class ManualPageTest(unittest.TestCase):
    def test_groff_and_man_format_without_warnings(self):
        groff = require_tool(self, "groff", "groff")
        man = require_tool(self, "man", "man-db")
        env = dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat", LC_ALL="C.UTF-8")
        for page in PAGES:
            with self.subTest(page=page):
                proc = subprocess.run([groff, "-man", "-ww", "-z", page_path(page)],
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual((proc.returncode, proc.stdout, proc.stderr), (0, b"", b""))
                proc = subprocess.run([man, "--warnings", "-l", page_path(page)], env=env,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual((proc.returncode, proc.stderr), (0, b""))
                self.assertIn(b"EXIT STATUS", proc.stdout)

    def test_every_option_of_the_usage_text_is_described(self):
        usage = run([skrivel(), "-h"]).stderr.decode()
        listed = re.findall(r"^  (-\w+)", usage, re.M)
        self.assertIn("-css", listed)
        described = option_lines("skrivel.1")
        self.assertEqual([o for o in listed if o not in described], [])

    def test_every_shrinkle_letter_is_described(self):
        described = option_lines("shrinkle.1")
        for letter in "dcfFvqnCbrRV":
            self.assertIn("-" + letter, described)


if __name__ == "__main__":
    unittest.main()
