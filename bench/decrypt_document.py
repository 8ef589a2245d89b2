#!/usr/bin/env python3
"""Measures the cost of decryption: a long document of text (PAGES pages,
default 1000, as bench/convert_long_document.py builds it) is rewritten by
qpdf once without encryption and once with AES-256 and an empty user
password; each is converted ROUNDS times, alternately (the encrypted one
with -decrypt), and the median wall times and their ratio are reported, with
the peak memory, as /usr/bin/time measures them.

    bench/decrypt_document.py [--pages N] [--rounds N] [--skrivel PATH]

Needs qpdf. The converter defaults to build/skrivel (make builds it).
Nothing here is a test: the figures are for reading, not for asserting.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
sys.path.insert(0, HERE)

from convert_long_document import (FONTS, measure_rounds, median_ratio, page_content,  # noqa: E402
                                   round_arguments)
from pdfwriter import simple_pdf  # noqa: E402


def main():
    args = round_arguments(__doc__, 1000)
    if not shutil.which("qpdf"):
        sys.exit("qpdf is needed (Debian package qpdf)")

    work = tempfile.mkdtemp(prefix="skrivel-bench-")
    source = os.path.join(work, "source.pdf")
    with open(source, "wb") as f:
        f.write(simple_pdf([page_content(n) for n in range(1, args.pages + 1)], fonts=FONTS))
    plain = os.path.join(work, "plain.pdf")
    encrypted = os.path.join(work, "aes256.pdf")
    subprocess.run(["qpdf", "--object-streams=disable", source, plain], check=False)
    subprocess.run(["qpdf", "--object-streams=disable", "--encrypt", "", "owner", "256", "--",
                    source, encrypted], check=False)

    runs = (("plain", plain, ["-noframes"]), ("aes256", encrypted, ["-noframes", "-decrypt"]))
    times, peaks, _written = measure_rounds(args.skrivel, work, runs, args.rounds)
    print("document: %d pages; %d bytes plain, %d bytes encrypted" %
          (args.pages, os.path.getsize(plain), os.path.getsize(encrypted)))
    print("%-8s %12s %10s" % ("form", "median s", "peak MiB"))
    for name in ("plain", "aes256"):
        print("%-8s %12.3f %10.1f" % (name, statistics.median(times[name]), peaks[name] / 1024.0))
    print("aes256 / plain, median of the round ratios: %.3f"
          % median_ratio(times["aes256"], times["plain"]))
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
