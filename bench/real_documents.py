#!/usr/bin/env python3
"""Measures the converter on real and generated documents side by side with
a mature converter of the same kind, `mutool draw -F html`, in one run, and
gives each time as a ratio to that peer's time on the same document:

- reportlab: a long text document made by ReportLab (Flate only, standard
  fonts), made with /usr/bin/python3, which has the reportlab package;
- groff-pdf: the groff manual page typeset by groff's own PDF output with
  its fonts embedded (-P-e);
- groff-gs: the groff manual page typeset to PostScript by groff and turned
  into PDF by ps2pdf, which embeds the fonts;
- bash-gs: the bash manual page made the same way (some 90 pages);
- dense: 200 pages of dense text in four standard fonts, written by our own
  PDF writer.

Each document is converted ROUNDS times (default 7) by every converter, the
converters interleaved within each round so that a change in the machine's
load reaches them alike; the median wall time counts. With --before PATH a
second build of the converter (say, of an earlier commit) runs in the same
rounds, so that before and after are measured under the same conditions.

    bench/real_documents.py [--rounds N] [--skrivel PATH] [--before PATH]

A document whose producer is missing is left out with a note. Nothing here
is a test: the figures are for reading, not for asserting.
"""

import argparse
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))

from pdfwriter import simple_pdf  # noqa: E402

REPORTLAB_SCRIPT = r"""
import sys
from reportlab import rl_config
rl_config.useA85 = 0
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import getSampleStyleSheet
from reportlab.platypus import PageBreak, Paragraph, SimpleDocTemplate

styles = getSampleStyleSheet()
words = ("the quick brown fox jumps over the lazy dog while <b>bold words</b> and "
         "<i>italic words</i> run along, eleven of them &amp; more; ")
story = []
for chapter in range(1, 41):
    story.append(Paragraph("Chapter %d" % chapter, styles["Heading1"]))
    for paragraph in range(40):
        story.append(Paragraph(words * (3 + paragraph % 5), styles["BodyText"]))
    story.append(PageBreak())
SimpleDocTemplate(sys.argv[1], pagesize=A4, pageCompression=1).build(story)
"""

DENSE_FONTS = {"F1": "Helvetica", "F2": "Times-Roman", "F3": "Courier", "F4": "Times-Bold"}


def dense_page(n):
    parts = [b"BT"]
    y = 800
    for line in range(90):
        parts.append(b"/F%d 7 Tf 1 0 0 1 20 %d Tm [(%d.%d) -250 (dense text, line after line, "
                     b"in small type with kerning) 120 (and more words) -300 (to the margin)] TJ"
                     % (line % 4 + 1, y, n, line))
        y -= 8.5
    parts.append(b"ET")
    return b"\n".join(parts)


def manual_source(page):
    found = subprocess.run(["man", "-w", page], capture_output=True, text=True)
    path = found.stdout.strip()
    if found.returncode != 0 or not path:
        return None
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        return f.read()


def groff(source, device, extra=()):
    done = subprocess.run(["groff", "-T" + device, "-man"] + list(extra), input=source,
                          capture_output=True)
    return done.stdout if done.returncode == 0 and done.stdout else None


def through_ps2pdf(postscript, work, name):
    ps = os.path.join(work, name + ".ps")
    pdf = os.path.join(work, name + ".pdf")
    with open(ps, "wb") as f:
        f.write(postscript)
    done = subprocess.run(["ps2pdf", ps, pdf], capture_output=True)
    return pdf if done.returncode == 0 and os.path.isfile(pdf) else None


def make_documents(work):
    """(name, path, converter options) of each document that could be made."""
    documents = []
    notes = []
    reportlab = os.path.join(work, "reportlab.pdf")
    done = subprocess.run(["/usr/bin/python3", "-c", REPORTLAB_SCRIPT, reportlab],
                          capture_output=True)
    if done.returncode == 0:
        documents.append(("reportlab", reportlab))
    else:
        notes.append("reportlab: /usr/bin/python3 has no reportlab")

    groff_source = manual_source("groff") if shutil.which("groff") else None
    bash_source = manual_source("bash") if shutil.which("groff") else None
    if groff_source:
        data = groff(groff_source, "pdf", ["-P-e"])
        if data:
            path = os.path.join(work, "groff-pdf.pdf")
            with open(path, "wb") as f:
                f.write(data)
            documents.append(("groff-pdf", path))
        else:
            notes.append("groff-pdf: groff -Tpdf failed")
    else:
        notes.append("groff-pdf, groff-gs: no groff or no groff manual page")
    if shutil.which("ps2pdf"):
        for name, source in (("groff-gs", groff_source), ("bash-gs", bash_source)):
            postscript = groff(source, "ps") if source else None
            path = through_ps2pdf(postscript, work, name) if postscript else None
            if path:
                documents.append((name, path))
            else:
                notes.append("%s: could not be made" % name)
    else:
        notes.append("groff-gs, bash-gs: no ps2pdf")

    dense = os.path.join(work, "dense.pdf")
    with open(dense, "wb") as f:
        f.write(simple_pdf([dense_page(n) for n in range(1, 201)], fonts=DENSE_FONTS))
    documents.append(("dense", dense))
    return documents, notes


def skrivel_command(skrivel, pdf, out):
    with open(pdf, "rb") as f:
        data = f.read()
    options = ["-xrefstreams"] if b"/XRef" in data or b"/ObjStm" in data else []
    return [skrivel, "-q", "-noframes"] + options + [pdf, out]


def wall_time(cmd):
    start = time.perf_counter()
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start, done.returncode


def page_count(pdf):
    done = subprocess.run(["mutool", "info", pdf], capture_output=True, text=True)
    for line in done.stdout.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--skrivel", default=os.path.join(HERE, "..", "build", "skrivel"))
    parser.add_argument("--before", help="a second converter build measured alongside")
    parser.add_argument("--keep", help="directory to keep the documents and the output in")
    args = parser.parse_args()
    if not shutil.which("mutool"):
        sys.exit("mutool (mupdf-tools) is not installed: there is no peer to compare with")

    work = args.keep or tempfile.mkdtemp(prefix="skrivel-real-bench-")
    os.makedirs(work, exist_ok=True)
    documents, notes = make_documents(work)
    for note in notes:
        print("left out: " + note)

    converters = [("after", args.skrivel)]
    if args.before:
        converters.insert(0, ("before", args.before))
    header = "%-10s %5s %9s" % ("document", "pages", "mutool s")
    for label, _ in converters:
        header += " %9s %7s" % (label + " s", "ratio")
    print(header)
    for name, pdf in documents:
        times = {label: [] for label, _ in converters}
        times["mutool"] = []
        failed = set()
        for _ in range(args.rounds):
            wall, status = wall_time(["mutool", "draw", "-q", "-F", "html", "-o",
                                      os.path.join(work, name + "-mutool.html"), pdf])
            times["mutool"].append(wall)
            for label, skrivel in converters:
                out = os.path.join(work, "%s-%s.html" % (name, label))
                wall, status = wall_time(skrivel_command(skrivel, pdf, out))
                times[label].append(wall)
                if status != 0:
                    failed.add(label)
        peer = statistics.median(times["mutool"])
        row = "%-10s %5d %9.3f" % (name, page_count(pdf), peer)
        for label, _ in converters:
            own = statistics.median(times[label])
            row += " %9.3f %7.2f" % (own, own / peer if peer > 0 else float("inf"))
            if label in failed:
                row += " (status != 0)"
        print(row)
    if not args.keep:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
