"""The fixture of the end-to-end tests that run the converter: a scratch
directory per test, which is also the converter's home so that no
configuration file of the user reaches a run, and the converter run there on
a document written into it."""

import os
import tempfile
import unittest

from pdfwriter import run, skrivel


class ConversionTestCase(unittest.TestCase):
    """self.dir is an empty directory made for each test and removed after it;
    self.env is the environment of every run, with HOME set to self.dir.

    convert(data) writes data as DOCUMENT and runs the converter with OPTIONS
    and then the document's name; a subclass sets these where it differs, and
    TIMEOUT (seconds) for a run."""

    OPTIONS = ("-noframes",)
    DOCUMENT = "doc.pdf"
    TIMEOUT = 120

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.dir = self.tmp.name
        self.env = dict(os.environ, HOME=self.dir)

    def write(self, name, data):
        """Writes data as the file name below self.dir; its path."""
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def run_skrivel(self, *args, cwd=None):
        """Runs the converter with args in cwd (self.dir when not given)."""
        return run([skrivel()] + list(args), cwd=cwd or self.dir, env=self.env,
                   timeout=self.TIMEOUT)

    def convert(self, data):
        self.write(self.DOCUMENT, data)
        return self.run_skrivel(*self.OPTIONS, self.DOCUMENT)
