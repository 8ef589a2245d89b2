"""An interrupted conversion removes its temporary files.

The page's content is an LZW stream that expands to some 380 MB of NUL
bytes (white space to the content reader): the codes of a table built of
ever longer runs of zeros, then its longest entry again and again. While the
converter reads it, its temporary ".Z" file lies in TMPDIR (a directory of
the test); the test sends SIGINT, SIGTERM or SIGHUP as soon as that file
appears, and expects the converter to end by that signal with the file gone.
"""

import os
import signal
import subprocess
import time
import unittest

from conversion import ConversionTestCase
from pdfwriter import skrivel, simple_pdf


def lzw_codes(codes):
    """PDF LZW bytes of codes (after a CLEAR, before the end code), widths
    growing one code early as the writer's table fills."""
    out, bits, pending = bytearray(), 0, 0
    width, next_code = 9, 258

    def emit(code, w):
        nonlocal bits, pending
        bits = (bits << w) | code
        pending += w
        while pending >= 8:
            pending -= 8
            out.append((bits >> pending) & 0xFF)
        bits &= (1 << pending) - 1

    emit(256, width)
    for code in codes:
        emit(code, width)
        if next_code < 4096:
            next_code += 1
            while width < 12 and next_code + 1 > (1 << width):
                width += 1
    emit(257, width)
    if pending:
        out.append((bits << (8 - pending)) & 0xFF)
    return bytes(out)


def expanding_document():
    codes = [0] + list(range(258, 4096)) + [4095] * 100000
    return simple_pdf([lzw_codes(codes)], stream_entries={"Filter": "LZWDecode"})


class SignalTest(ConversionTestCase):
    def test_each_signal_removes_the_temporary_file(self):
        self.write("big.pdf", expanding_document())
        tmp = os.path.join(self.dir, "tmp")
        os.mkdir(tmp)
        env = dict(self.env, TMPDIR=tmp)
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal.Signals(sig).name):
                proc = subprocess.Popen([skrivel(), "-q", "-noframes", "big.pdf", "out.html"],
                                        cwd=self.dir, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
                seen = False
                deadline = time.monotonic() + 60
                while time.monotonic() < deadline and proc.poll() is None:
                    if any(name.startswith("skrivel-lzw-") for name in os.listdir(tmp)):
                        seen = True
                        break
                    time.sleep(0.005)
                if not seen:
                    proc.kill()
                    proc.wait()
                    self.skipTest("the conversion ended before its temporary file was seen")
                proc.send_signal(sig)
                status = proc.wait(timeout=60)
                self.assertEqual(status, -sig)
                self.assertEqual(os.listdir(tmp), [])


if __name__ == "__main__":
    unittest.main()
