#!/usr/bin/env python3
"""Runs the libFuzzer programs built by `make fuzz`, several at a time.

    run_fuzzers.py [--build DIR] [--seconds N] [--jobs J] [--smoke] [TARGET...]

Each target (all of them when none is named) runs for N seconds of its own
on a corpus in DIR/corpus/TARGET, started from its seeds (DIR/seeds/TARGET,
made by make_seeds.py when missing) and its regression inputs
(fuzz/regressions/TARGET). An input slower than two seconds counts as a
hang, one needing more than 2 GiB as running out of memory; either, or a
sanitizer report, is a finding: its input is saved as DIR/findings/TARGET/
and the run of that target starts again until its time is spent. --smoke
uses a fresh corpus and stops a target at its first finding. The status is 1
when any target had a finding. A line per target gives its executions, its
time, its slowest input and its findings."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
TARGETS = ["lexer", "xref", "flate", "lzw", "asciihex", "ascii85", "runlength", "ccittfax",
           "dct", "predictor", "type1", "cff", "content", "converter", "expander"]
# The targets whose input is PDF syntax get the dictionary of PDF tokens.
PDF_SYNTAX = {"lexer", "xref", "content", "converter"}


def run_target(build, target, seconds, smoke):
    program = os.path.join(build, "fuzz_" + target)
    seeds = os.path.join(build, "seeds", target)
    regressions = os.path.join(HERE, "regressions", target)
    findings = os.path.join(build, "findings", target)
    os.makedirs(findings, exist_ok=True)
    os.makedirs(seeds, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="fuzz-" + target + "-") if smoke else None
    corpus = scratch or os.path.join(build, "corpus", target)
    os.makedirs(corpus, exist_ok=True)
    log_path = os.path.join(build, "logs", target + ".log")
    os.makedirs(os.path.dirname(log_path), exist_ok=True)
    executions, slowest, found = 0, 0.0, 0
    started = time.time()
    deadline = started + seconds
    with open(log_path, "a") as log:
        while True:
            left = int(deadline - time.time())
            if left < 1:
                break
            args = [program, corpus, seeds]
            if os.path.isdir(regressions):
                args.append(regressions)
            # The smoke run of CI starts every target from the same seed and
            # allows an input 10 s under the sanitizers (a slow but bounded
            # one is no finding there); longer runs keep the strict 2 s.
            limits = ["-seed=1", "-timeout=10"] if smoke else ["-timeout=2"]
            args += ["-max_total_time=%d" % left, "-rss_limit_mb=2048"] + limits
            args += ["-report_slow_units=1", "-close_fd_mask=3", "-print_final_stats=1",
                     "-artifact_prefix=" + findings + "/"]
            if target in PDF_SYNTAX:
                args.append("-dict=" + os.path.join(HERE, "pdf.dict"))
            env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1",
                       UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
            proc = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  env=env, cwd=tempfile.gettempdir())
            text = proc.stderr.decode("latin-1")
            log.write(text)
            for m in re.finditer(r"stat::number_of_executed_units: (\d+)", text):
                executions += int(m.group(1))
            for m in re.finditer(r"Slowest unit: (\d+) s", text):
                slowest = max(slowest, float(m.group(1)))
            if proc.returncode != 0:
                found += 1
                if smoke:
                    break
    if scratch:
        shutil.rmtree(scratch, ignore_errors=True)
    return target, executions, time.time() - started, slowest, found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-fuzz")
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("targets", nargs="*")
    opts = parser.parse_args()
    targets = opts.targets or TARGETS
    unknown = [t for t in targets if t not in TARGETS]
    if unknown:
        sys.exit("unknown targets: " + " ".join(unknown))
    build = os.path.abspath(opts.build)
    if not os.path.isdir(os.path.join(build, "seeds")):
        subprocess.run([sys.executable, os.path.join(HERE, "make_seeds.py"),
                        os.path.join(build, "seeds"), os.path.join(build, "shrinkle")],
                       check=True)
    jobs = max(1, min(opts.jobs, 6))
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(lambda t: run_target(build, t, opts.seconds, opts.smoke),
                                targets))
    failed = False
    for target, executions, seconds, slowest, found in results:
        print("%-10s %10d executions %7.0f s  slowest input %.0f s  findings %d"
              % (target, executions, seconds, slowest, found))
        failed = failed or found > 0
    if failed:
        print("findings are in %s/findings/" % build)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
