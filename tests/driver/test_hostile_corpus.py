"""The hostile corpus (tests/support/hostilecorpus.py) converted in every
layout: each case ends with its status, its messages stay under a megabyte
and name the bound it met, and nothing is reported by the sanitizers. The
.Z cases go through "shrinkle -d". Times and memory are the bench's
(bench/hostile_corpus.py), not this test's."""

import os
import unittest
from concurrent.futures import ThreadPoolExecutor

import hostilecorpus
from conversion import ConversionTestCase
from pdfwriter import run, shrinkle

LAYOUTS = [(), ("-noframes",), ("-c",), ("-stdout",)]
MESSAGE_LIMIT = 1 << 20
SANITIZER_SIGNS = (b"Sanitizer", b"runtime error:", b"LeakSanitizer")

# Per case: options added to every layout, the exit status, and a message
# each run must give.
EXPECTED = {
    "flate-zeros": ((), 0, b"Too much data decoded from stream; the rest is ignored"),
    "lzw-zeros": ((), 0, b"Too much data decoded from stream; the rest is ignored"),
    "unterminated-object": ((), 0, b"End of file inside array"),
    "text-operators": ((), 0, b"Too many text fragments on one page; the rest is ignored"),
    "many-trailers": ((), 0, b"attempting to reconstruct xref table"),
    "deep-nesting": ((), 0, b"End of file inside array"),
    "xref-self-loop": ((), 0, None),
    "xref-stream-loop": (("-xrefstreams",), 0, None),
    "huge-size": ((), 0, None),
    "self-length": ((), 0, b"Bad 'Length' attribute in stream"),
    "page-tree-cycle": ((), 1, b"Page tree loops or nests too deeply"),
    "form-cycle": ((), 0, b"Form XObjects nested too deeply"),
    "huge-images": ((), 0, b"Bad image parameters"),
    "absurd-fonts": ((), 0, None),
    "lzw-long-strings": ((), 0, b"Command token too long"),
    "looping-prefixes-12.Z": ((), 0, None),
    "looping-prefixes-16.Z": ((), 0, None),
    "code-beyond-next.Z": ((), 1, b"corrupt input"),
}


class HostileCorpusTest(ConversionTestCase):
    TIMEOUT = 300

    @classmethod
    def setUpClass(cls):
        cls.cases = hostilecorpus.cases()

    def check_run(self, name, done, status, message):
        self.assertEqual(done.status, status, name)
        self.assertLess(len(done.stderr), MESSAGE_LIMIT, name)
        for sign in SANITIZER_SIGNS:
            self.assertNotIn(sign, done.stderr, name)
        if message:
            self.assertIn(message, done.stderr, name)

    def test_every_case_is_listed(self):
        self.assertEqual(sorted(self.cases), sorted(EXPECTED))

    def test_documents_in_every_layout(self):
        runs = []
        for name, data in self.cases.items():
            if name.endswith(".Z"):
                continue
            options, status, message = EXPECTED[name]
            self.write(name + ".pdf", data)
            for i, layout in enumerate(LAYOUTS):
                out = os.path.join("out-%d" % i, name)
                os.makedirs(os.path.join(self.dir, "out-%d" % i), exist_ok=True)
                runs.append((name, status, message,
                             list(options) + list(layout) + [name + ".pdf", out + ".html"]))
        # Three at a time: the heavy cases take a while under the sanitizers.
        with ThreadPoolExecutor(max_workers=3) as pool:
            results = list(pool.map(lambda r: (r, self.run_skrivel(*r[3])), runs))
        for (name, status, message, args), done in results:
            with self.subTest(case=name, args=args):
                self.check_run(name, done, status, message)

    def test_compressed_files(self):
        for name, data in self.cases.items():
            if not name.endswith(".Z"):
                continue
            options, status, message = EXPECTED[name]
            with self.subTest(case=name):
                done = run([shrinkle(), "-d", "-c"], input=data, env=self.env,
                           timeout=self.TIMEOUT)
                self.check_run(name, done, status, message)


if __name__ == "__main__":
    unittest.main()
