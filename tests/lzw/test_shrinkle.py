"""End-to-end tests of the shrinkle program: files replaced, messages,
exit statuses, program names, and interplay with gzip, which reads .Z files."""

import hashlib
import os
import pty
import random
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

SHRINKLE = os.environ.get("SHRINKLE", "shrinkle")

ABABABA_Z = bytes([0x1F, 0x9D, 0x90, 0x41, 0x84, 0x04, 0x1C, 0x08])
USAGE = b"Usage: shrinkle [-dfvcVr] [-b maxbits] [file ...]\n"
VERSION = b"shrinkle 4.1, patchlevel 1\nOptions: VOIDSIG, BITS = 16\n"


def text_data(size, seed=1):
    rng = random.Random(seed)
    words = [b"stream ", b"object ", b"page ", b"font ", b"the ", b"of ", b"and ",
             b"endobj\n", b"12 0 R ", b"/Length ", b"image "]
    out = bytearray()
    while len(out) < size:
        out += rng.choice(words)
    return bytes(out[:size])


def percentage(num, den):
    value = int(num * 10000 / den) if num <= 214748 else num // (den // 10000)
    sign = "-" if value < 0 else ""
    value = abs(value)
    return "%s%d.%02d%%" % (sign, value // 100, value % 100)


class ShrinkleCase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="shrinkle-test-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.lexists(self.path(name))

    def run_on_terminal(self, answer, *args):
        """Runs shrinkle with standard error on a terminal, answers its
        question with answer, and returns the status and all the terminal
        showed."""
        master, slave = pty.openpty()
        proc = subprocess.Popen([SHRINKLE] + list(args), cwd=self.dir,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=slave)
        os.close(slave)
        seen = b""
        while b"(y or n)? " not in seen:
            ready, _, _ = select.select([master], [], [], 30)
            self.assertTrue(ready, seen)
            seen += os.read(master, 100)
        os.write(master, answer)
        while True:
            ready, _, _ = select.select([master], [], [], 30)
            try:
                chunk = os.read(master, 100) if ready else b""
            except OSError:  # the terminal is gone with the program
                chunk = b""
            if not chunk:
                break
            seen += chunk
        status = proc.wait(timeout=30)
        os.close(master)
        return status, seen

    def run_shrinkle(self, *args, data=b"", program=None):
        argv = [program or SHRINKLE] + list(args)
        proc = subprocess.run(argv, input=data, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, cwd=self.dir, timeout=120)
        return proc.returncode, proc.stdout, proc.stderr


class WorkedExamples(ShrinkleCase):
    def test_abababa_needs_force(self):
        self.write("notes", b"ABABABA")
        self.assertEqual(self.run_shrinkle("notes"), (2, b"", b""))
        self.assertEqual(self.read("notes"), b"ABABABA")
        self.assertFalse(self.exists("notes.Z"))
        self.assertEqual(self.run_shrinkle("-f", "notes"), (0, b"", b""))
        self.assertEqual(self.read("notes.Z"), ABABABA_Z)
        self.assertFalse(self.exists("notes"))

    def test_empty_file(self):
        self.write("empty", b"")
        self.assertEqual(self.run_shrinkle("empty")[0], 2)
        self.assertTrue(self.exists("empty"))
        self.assertEqual(self.run_shrinkle("-f", "empty")[0], 0)
        self.assertEqual(self.read("empty.Z"), b"\x1f\x9d\x90")

    def test_maxbits_clamped(self):
        cases = [("20", 0x90), ("4", 0x89), ("x", 0x89), ("12", 0x8C)]
        for bits, header in cases:
            with self.subTest(bits=bits):
                for argv in (["-b" + bits], ["-b", bits]):
                    status, out, _ = self.run_shrinkle(*argv, data=b"ABABABA")
                    self.assertEqual(status, 2)
                    self.assertEqual(out[:3], bytes([0x1F, 0x9D, header]))
        status, out, _ = self.run_shrinkle("-C", "-b12", data=b"ABABABA")
        self.assertEqual(out[2], 0x0C)
        self.assertEqual(self.run_shrinkle("-n", data=b"ABABABA")[1], ABABABA_Z[3:])

    def test_expand_stdin(self):
        self.assertEqual(self.run_shrinkle("-d", data=ABABABA_Z), (0, b"ABABABA", b""))
        self.assertEqual(self.run_shrinkle("-dn", data=ABABABA_Z[3:]), (0, b"ABABABA", b""))
        self.assertEqual(self.run_shrinkle("-d", data=b"ABABABA"),
                         (1, b"", b"stdin: not in compressed format\n"))
        self.assertEqual(self.run_shrinkle("-d", data=b"\x1f\x9d\x91"),
                         (1, b"", b"stdin: compressed with 17 bits, can only handle 16 bits\n"))
        # bits 5 and 6 of the header byte mean nothing
        self.assertEqual(self.run_shrinkle("-d", data=b"\x1f\x9d\xf0" + ABABABA_Z[3:])[1],
                         b"ABABABA")


class FileRules(ShrinkleCase):
    def test_replaces_with_mode_and_times(self):
        data = text_data(50000)
        self.write("notes", data)
        os.chmod(self.path("notes"), 0o640)
        os.utime(self.path("notes"), ns=(1_000_000_123_456_789, 1_100_000_987_654_321))
        self.assertEqual(self.run_shrinkle("notes")[0], 0)
        st = os.stat(self.path("notes.Z"))
        self.assertEqual(st.st_mode & 0o7777, 0o640)
        self.assertEqual(st.st_mtime_ns, 1_100_000_987_654_321)
        self.assertEqual(st.st_atime_ns, 1_000_000_123_456_789)
        self.assertEqual(self.run_shrinkle("-d", "notes.Z")[0], 0)
        self.assertEqual(self.read("notes"), data)
        self.assertEqual(os.stat(self.path("notes")).st_mode & 0o7777, 0o640)
        self.assertFalse(self.exists("notes.Z"))

    def test_expands_notes_when_only_notes_z_exists(self):
        self.write("notes.Z", ABABABA_Z)
        self.assertEqual(self.run_shrinkle("-d", "notes"), (0, b"", b""))
        self.assertEqual(self.read("notes"), b"ABABABA")
        self.assertFalse(self.exists("notes.Z"))

    def test_suffix_rules(self):
        self.write("a.Z", b"data")
        self.assertEqual(self.run_shrinkle("a.Z"),
                         (0, b"", b"a.Z: already has .Z suffix -- no change\n"))
        self.write("plain", ABABABA_Z)
        # a named input that is skipped fails the run, and says why unless -q
        self.assertEqual(self.run_shrinkle("-d", "plain"), (1, b"", b"plain - no .Z suffix\n"))
        self.assertEqual(self.run_shrinkle("-dv", "plain"), (1, b"", b"plain - no .Z suffix\n"))
        self.assertEqual(self.run_shrinkle("-dq", "plain"), (1, b"", b""))
        self.assertEqual(self.run_shrinkle("-qvd", "plain"), (1, b"", b"plain - no .Z suffix\n"))
        self.assertEqual(self.read("plain"), ABABABA_Z)
        # under -c the suffix is not needed and the input stays
        self.assertEqual(self.run_shrinkle("-dc", "plain"), (0, b"ABABABA", b""))
        self.assertTrue(self.exists("plain"))

    def test_to_stdout_keeps_input_and_prints_no_statistics(self):
        data = text_data(20000)
        self.write("notes", data)
        status, out, err = self.run_shrinkle("-cv", "notes")
        self.assertEqual((status, err), (0, b""))
        self.assertTrue(self.exists("notes"))
        self.assertFalse(self.exists("notes.Z"))
        self.assertEqual(self.run_shrinkle("-d", data=out)[1], data)
        for name in ("shrinklecat", "unshrinkle"):
            os.symlink(SHRINKLE if os.path.isabs(SHRINKLE) else shutil.which(SHRINKLE),
                       self.path(name))
        self.write("notes.Z", out)
        self.assertEqual(self.run_shrinkle("notes.Z", program=self.path("shrinklecat")),
                         (0, data, b""))
        self.assertTrue(self.exists("notes.Z"))
        os.remove(self.path("notes"))
        self.assertEqual(self.run_shrinkle("notes.Z", program=self.path("unshrinkle")),
                         (0, b"", b""))
        self.assertEqual(self.read("notes"), data)

    def test_hard_links(self):
        self.write("a", text_data(10000))
        os.link(self.path("a"), self.path("b"))
        self.assertEqual(self.run_shrinkle("a"), (0, b"", b"a has 1 other links: unchanged\n"))
        self.assertFalse(self.exists("a.Z"))
        self.assertEqual(self.run_shrinkle("-f", "a")[0], 0)
        self.assertTrue(self.exists("a.Z"))
        self.assertEqual(self.read("b"), text_data(10000))

    def test_status_two_is_per_file(self):
        self.write("small", b"xy")
        self.write("big", text_data(30000))
        self.assertEqual(self.run_shrinkle("big", "small")[0], 2)
        self.assertEqual(self.run_shrinkle("-d", "big.Z")[0], 0)
        self.assertEqual(self.run_shrinkle("small", "big")[0], 0)

    def test_failures_stick(self):
        self.write("good", text_data(30000))
        self.assertEqual(self.run_shrinkle("missing", "good"),
                         (1, b"", b"missing: No such file or directory\n"))
        self.assertTrue(self.exists("good.Z"))
        self.write("junk.Z", b"not compressed")
        self.write("wide.Z", b"\x1f\x9d\x91abc")
        status, _, err = self.run_shrinkle("-d", "junk.Z", "wide.Z", "good.Z")
        self.assertEqual(status, 1)
        self.assertEqual(err, b"junk.Z: not in compressed format\n"
                         b"wide.Z: compressed with 17 bits, can only handle 16 bits\n")
        self.assertEqual(self.read("good"), text_data(30000))
        self.assertTrue(self.exists("junk.Z"))
        # an output that cannot be created
        os.mkdir(self.path("good.Z"))
        self.assertEqual(self.run_shrinkle("-f", "good"), (1, b"", b"good.Z: Is a directory\n"))
        self.assertTrue(self.exists("good"))

    def test_name_too_long(self):
        name = "n" * 1022
        status, _, err = self.run_shrinkle(name)
        self.assertEqual((status, err), (1, name.encode() + b": File name too long\n"))

    def test_special_file(self):
        status, _, err = self.run_shrinkle("/dev/null")
        self.assertEqual((status, err),
                         (0, b"/dev/null is not a directory or a regular file - ignored\n"))

    def test_existing_output_without_terminal(self):
        self.write("notes", text_data(30000))
        self.write("notes.Z", b"old")
        self.assertEqual(self.run_shrinkle("notes"),
                         (0, b"", b"notes.Z already exists;\tnot overwritten\n"))
        self.assertEqual(self.read("notes.Z"), b"old")
        self.assertTrue(self.exists("notes"))
        self.assertEqual(self.run_shrinkle("-f", "notes")[0], 0)
        self.assertNotEqual(self.read("notes.Z"), b"old")

    def test_link_at_output_name_is_not_followed(self):
        self.write("victim", b"keep")
        self.write("notes", text_data(30000))
        os.symlink(self.path("victim"), self.path("notes.Z"))
        self.assertEqual(self.run_shrinkle("-f", "notes")[0], 0)
        self.assertFalse(os.path.islink(self.path("notes.Z")))
        self.assertEqual(self.read("victim"), b"keep")

    def test_overwrite_question_on_terminal(self):
        for answer, replaced in ((b"y\n", True), (b"no\n", False)):
            with self.subTest(answer=answer):
                self.write("notes", text_data(30000))
                self.write("notes.Z", b"old")
                status, seen = self.run_on_terminal(answer, "notes")
                self.assertEqual(status, 0)
                self.assertTrue(seen.startswith(b"notes.Z already exists; OK to overwrite (y or n)? "))
                self.assertEqual(self.read("notes.Z") != b"old", replaced)
                self.assertEqual(self.exists("notes"), not replaced)

    def test_codes_beyond_the_next_free_one_are_corrupt(self):
        # The code equal to the next free one is the string before plus its
        # own first byte; one more is corrupt, as is a jump far ahead.
        def stream(codes):
            packed = sum(code << (9 * k) for k, code in enumerate(codes))
            return b"\x1f\x9d\x90" + packed.to_bytes((9 * len(codes) + 7) // 8, "little")
        rows = [("next free code", [65, 66, 258], (0, b"ABBB", b"")),
                ("one beyond", [65, 66, 259], (1, b"AB", b"unshrinkle: corrupt input\n")),
                ("far beyond", [65, 66, 500], (1, b"AB", b"unshrinkle: corrupt input\n")),
                ("first code above 255", [300], (1, b"", b"unshrinkle: corrupt input\n"))]
        for name, codes, expected in rows:
            with self.subTest(name):
                self.assertEqual(self.run_shrinkle("-dc", data=stream(codes)), expected)

    def test_header_cut_short_is_a_truncated_file(self):
        for name, data in (("empty", b""), ("first magic byte", b"\x1f"),
                           ("both magic bytes", b"\x1f\x9d")):
            with self.subTest(name):
                self.write("short.Z", data)
                self.assertEqual(self.run_shrinkle("-d", "short.Z"),
                                 (1, b"", b"short.Z: unexpected end of file\n"))
                self.assertTrue(self.exists("short.Z"))
                self.assertFalse(self.exists("short"))
                self.assertEqual(self.run_shrinkle("-d", data=data),
                                 (1, b"", b"stdin: unexpected end of file\n"))
        self.write("other.Z", b"x")
        self.assertEqual(self.run_shrinkle("-d", "other.Z"),
                         (1, b"", b"other.Z: not in compressed format\n"))

    def test_corrupt_input_removes_output(self):
        self.write("bad.Z", b"\x1f\x9d\x90" + bytes([0x00, 0x03, 0x04]))
        self.assertEqual(self.run_shrinkle("-d", "bad.Z"), (1, b"", b"unshrinkle: corrupt input\n"))
        self.assertFalse(self.exists("bad"))
        self.assertTrue(self.exists("bad.Z"))

    def test_corrupt_input_keeps_what_came_before_on_stdout(self):
        # 65 66 ("AB", entry 257 made, 258 next), then 259: a code beyond the
        # next free one, which no writer sends
        codes = [65, 66, 259, 258, 259]
        packed = sum(code << (9 * k) for k, code in enumerate(codes))
        stream = b"\x1f\x9d\x90" + packed.to_bytes((9 * len(codes) + 7) // 8, "little")
        self.assertEqual(self.run_shrinkle("-dc", data=stream),
                         (1, b"AB", b"unshrinkle: corrupt input\n"))
        self.write("loop.Z", stream)
        self.assertEqual(self.run_shrinkle("-d", "loop.Z"),
                         (1, b"", b"unshrinkle: corrupt input\n"))
        self.assertFalse(self.exists("loop"))

    def test_random_streams_end_cleanly(self):
        rng = random.Random(17)
        good = self.run_shrinkle("-c", self.write("text", text_data(20000)))[1]
        for round in range(120):
            if round % 2:
                stream = bytearray(good[:rng.randrange(3, len(good))])
                for _ in range(rng.randrange(1, 5)):
                    stream[rng.randrange(3, len(stream))] ^= 1 << rng.randrange(8)
            else:
                stream = bytearray(b"\x1f\x9d" + bytes([rng.choice([0x80, 0]) | rng.randrange(9, 17)]))
                stream += bytes(rng.getrandbits(8) for _ in range(rng.randrange(0, 600)))
            status, _, err = self.run_shrinkle("-d", data=bytes(stream))
            self.assertIn((status, err), ((0, b""), (1, b"unshrinkle: corrupt input\n")), round)

    def test_write_error(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        with open("/dev/full", "wb") as full:
            proc = subprocess.run([SHRINKLE], input=text_data(200000), stdout=full,
                                  stderr=subprocess.PIPE, timeout=60)
        self.assertEqual((proc.returncode, proc.stderr), (1, b"No space left on device\n"))

    def test_interrupt_removes_output(self):
        data = os.urandom(1 << 20) * 40
        self.write("big", data)
        proc = subprocess.Popen([SHRINKLE, "big"], cwd=self.dir, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        while not self.exists("big.Z") and proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.005)
        proc.send_signal(signal.SIGINT)
        proc.wait(timeout=60)
        if proc.returncode == 0:
            self.skipTest("finished before the interrupt")
        self.assertEqual(proc.returncode, 1)
        self.assertFalse(self.exists("big.Z"))
        self.assertEqual(os.path.getsize(self.path("big")), len(data))


class OutputNameIsADirectory(ShrinkleCase):
    """The old output cannot be removed: its error is what the user hears,
    the input and the directory stay, the status is 1 and the next argument
    is still done."""

    def setUp(self):
        super().setUp()
        self.write("notes", text_data(30000))
        self.write("other", text_data(30000, 5))
        os.mkdir(self.path("notes.Z"))
        self.write("notes.Z/inside", b"kept")

    def assertUntouched(self):
        self.assertEqual(self.read("notes"), text_data(30000))
        self.assertEqual(os.listdir(self.path("notes.Z")), ["inside"])
        self.assertEqual(self.read("notes.Z/inside"), b"kept")

    def test_with_force(self):
        self.assertEqual(self.run_shrinkle("-f", "notes", "other"),
                         (1, b"", b"notes.Z: Is a directory\n"))
        self.assertUntouched()
        self.assertTrue(self.exists("other.Z"))

    def test_without_force(self):
        self.assertEqual(self.run_shrinkle("notes"),
                         (0, b"", b"notes.Z already exists;\tnot overwritten\n"))
        self.assertUntouched()
        # the user at a terminal agrees to overwrite
        status, seen = self.run_on_terminal(b"y\n", "notes")
        self.assertEqual(status, 1)
        self.assertTrue(seen.endswith(b"notes.Z: Is a directory\r\n"), seen)
        self.assertUntouched()

    def test_expanding(self):
        self.assertEqual(self.run_shrinkle("-f", "other")[0], 0)
        os.mkdir(self.path("other"))
        other_z = self.read("other.Z")
        self.assertEqual(self.run_shrinkle("-df", "other.Z"),
                         (1, b"", b"other: Is a directory\n"))
        self.assertEqual(self.read("other.Z"), other_z)
        self.assertEqual(os.listdir(self.path("other")), [])


class Directories(ShrinkleCase):
    def test_without_and_with_recursion(self):
        os.makedirs(self.path("d/sub"))
        self.write("d/a", text_data(20000, 2))
        self.write("d/sub/b", text_data(20000, 3))
        # a directory named without -r is a failure that says so unless -q
        self.assertEqual(self.run_shrinkle("d"), (1, b"", b"d is a directory -- ignored\n"))
        self.assertEqual(self.run_shrinkle("-v", "d"), (1, b"", b"d is a directory -- ignored\n"))
        self.assertEqual(self.run_shrinkle("-q", "d"), (1, b"", b""))
        self.assertEqual(sorted(os.listdir(self.path("d"))), ["a", "sub"])
        self.assertEqual(self.run_shrinkle("-r", "d")[0], 0)
        self.assertEqual(sorted(os.listdir(self.path("d"))), ["a.Z", "sub"])
        self.assertEqual(os.listdir(self.path("d/sub")), ["b.Z"])
        # the walk passes by files without .Z quietly: they were not named
        self.write("d/sub/readme", b"plain")
        self.assertEqual(self.run_shrinkle("-dR", "d"), (0, b"", b""))
        self.assertEqual(self.read("d/sub/b"), text_data(20000, 3))
        self.assertEqual(self.read("d/sub/readme"), b"plain")

    def test_pathname_too_long(self):
        # the joined name must leave room for ".Z" and the terminating zero
        parts = ["p" * 200] * 4 + ["q" * 195]
        deep = "/".join(parts)
        self.assertEqual(len(deep), 999)
        os.makedirs(self.path(deep))
        fits = "f" * 21
        too_long = "g" * 22
        self.write(deep + "/" + fits, text_data(10000))
        self.write(deep + "/" + too_long, text_data(10000))
        status, _, err = self.run_shrinkle("-r", deep)
        self.assertEqual(status, 0)
        self.assertEqual(err, ("Pathname too long: %s/%s\n" % (deep, too_long)).encode())
        self.assertTrue(self.exists(deep + "/" + fits + ".Z"))
        self.assertTrue(self.exists(deep + "/" + too_long))

    def test_unreadable_directory(self):
        if os.geteuid() == 0:
            self.skipTest("root reads every directory")
        os.mkdir(self.path("closed"))
        os.chmod(self.path("closed"), 0)
        self.addCleanup(os.chmod, self.path("closed"), 0o755)
        self.assertEqual(self.run_shrinkle("-r", "closed"), (1, b"", b"closed unreadable\n"))


class CommandLine(ShrinkleCase):
    def test_usage_errors(self):
        self.assertEqual(self.run_shrinkle("-x"), (1, b"", b"Unknown flag: 'x'; " + USAGE))
        self.assertEqual(self.run_shrinkle("-b"), (1, b"", b"Missing maxbits\n" + USAGE))

    def test_version_then_compresses(self):
        self.assertEqual(self.run_shrinkle("-V", data=b"ABABABA"), (2, ABABABA_Z, VERSION))
        self.assertEqual(self.run_shrinkle("-b12", "-V", data=b"")[2], VERSION)

    def test_verbose_lines(self):
        data = text_data(100000)
        self.write("notes", data)
        status, _, err = self.run_shrinkle("-v", "notes")
        self.assertEqual(status, 0)
        size = os.path.getsize(self.path("notes.Z"))
        self.assertEqual(err, ("notes: Compression: %s -- replaced with notes.Z\n"
                               % percentage(len(data) - size, len(data))).encode())
        self.assertEqual(self.run_shrinkle("-dv", "notes.Z"),
                         (0, b"", b"notes.Z:  -- replaced with notes\n"))
        self.write("tiny", b"ABABABA")
        self.assertEqual(self.run_shrinkle("-v", "tiny"),
                         (2, b"", b"tiny: Compression: -14.28%No compression -- tiny unchanged\n"))
        self.assertEqual(self.run_shrinkle("-v", data=b"ABABABA"),
                         (2, ABABABA_Z, b"Compression: -14.28%\n"))


# Deterministic inputs for exact outputs: the same bytes on every Python.
EXACT_WORDS = [b"stream ", b"object ", b"page ", b"font ", b"the ", b"of ", b"and ",
               b"endobj\n", b"12 0 R ", b"/Length ", b"image ", b"\x00\x00", b"BT ", b"ET\n"]


def hashed_noise(size, seed):
    blocks = (hashlib.sha256(b"%d/%d" % (seed, k)).digest() for k in range((size + 31) // 32))
    return b"".join(blocks)[:size]


def mostly_zeros(size, seed):
    return hashed_noise(size, seed).translate(bytes(0 if b < 150 else b for b in range(256)))


def few_symbols(size, seed):
    symbols = bytes((0, 1, 0xFF, 0x10)[b & 3] for b in range(256))
    return hashed_noise(size, seed).translate(symbols)


def hashed_text(size, seed):
    choices = hashed_noise(size // 3 + 16, seed)
    return b"".join(EXACT_WORDS[b % len(EXACT_WORDS)] for b in choices)[:size]


def mixture(size, seed):
    part = size // 8
    return (hashed_text(4 * part, seed) + hashed_noise(part, seed + 1)
            + mostly_zeros(2 * part, seed + 2) + few_symbols(size - 7 * part, seed + 3))


class ExactOutput(ShrinkleCase):
    """Whole outputs by size and SHA-256 prefix: inputs on both sides of each
    table-size step (rich in the zero bytes whose string can be overwritten),
    and mixtures that fill the table and clear it, past the point where the
    ratio is taken from the output count divided by 256."""
    KINDS = {"zeroish": mostly_zeros, "few_symbols": few_symbols, "big": mixture}
    CASES = [
        ("zeroish", 4095, 4095, ["-b16"], 2596, "070fcdaec678a383"),
        ("zeroish", 4095, 4095, ["-b12", "-C"], 2603, "bf1af9348ff51035"),
        ("zeroish", 4095, 4095, ["-b9", "-n"], 2857, "24f70a70b3d1adb3"),
        ("few_symbols", 4095, 4095, ["-b12", "-C"], 1358, "f4779a88913de34b"),
        ("zeroish", 4096, 4096, ["-b16"], 2608, "a3a4d2b9d2df78e7"),
        ("zeroish", 4096, 4096, ["-b12", "-C"], 2615, "a6d904493f772a5f"),
        ("zeroish", 4096, 4096, ["-b9", "-n"], 2872, "02d6b9b5c0fb4ad9"),
        ("few_symbols", 4096, 4096, ["-b12", "-C"], 1352, "3153b935d27a43ed"),
        ("zeroish", 8191, 8191, ["-b16"], 5216, "3aa84b365a9447ae"),
        ("zeroish", 8191, 8191, ["-b12", "-C"], 5224, "08c77356653906c4"),
        ("zeroish", 8191, 8191, ["-b9", "-n"], 5820, "dc2c29b0ca57306a"),
        ("few_symbols", 8191, 8191, ["-b12", "-C"], 2557, "e072129872e40eb3"),
        ("zeroish", 8192, 8192, ["-b16"], 5098, "306255d053377e11"),
        ("zeroish", 8192, 8192, ["-b12", "-C"], 5105, "4b780a869e6b2509"),
        ("zeroish", 8192, 8192, ["-b9", "-n"], 5691, "f83ce1206252e36e"),
        ("few_symbols", 8192, 8192, ["-b12", "-C"], 2555, "78128aa060f25339"),
        ("zeroish", 16383, 16383, ["-b16"], 10405, "9c398f2bc6fa929d"),
        ("zeroish", 16383, 16383, ["-b12", "-C"], 10133, "45d0a6313316a9c9"),
        ("zeroish", 16383, 16383, ["-b9", "-n"], 11603, "57d2abe880054f98"),
        ("few_symbols", 16383, 16383, ["-b12", "-C"], 4922, "44762b58e0733bea"),
        ("zeroish", 16384, 16384, ["-b16"], 10338, "e71fb6c569d60464"),
        ("zeroish", 16384, 16384, ["-b12", "-C"], 10100, "a7592ba4899d90e5"),
        ("zeroish", 16384, 16384, ["-b9", "-n"], 11543, "6b7383b31ea05099"),
        ("few_symbols", 16384, 16384, ["-b12", "-C"], 4918, "ede4330ae3914a68"),
        ("zeroish", 32767, 32767, ["-b16"], 21013, "12d13d16c50de737"),
        ("zeroish", 32767, 32767, ["-b12", "-C"], 20282, "a0e2cb3743e54554"),
        ("zeroish", 32767, 32767, ["-b9", "-n"], 23445, "00322eb35686a3ed"),
        ("few_symbols", 32767, 32767, ["-b12", "-C"], 9445, "b7422ae9136f1116"),
        ("zeroish", 32768, 32768, ["-b16"], 20767, "03eb5336715bba2b"),
        ("zeroish", 32768, 32768, ["-b12", "-C"], 20063, "4390f22e52ba03ee"),
        ("zeroish", 32768, 32768, ["-b9", "-n"], 22830, "373348f0ed9d4c7e"),
        ("few_symbols", 32768, 32768, ["-b12", "-C"], 9449, "92bf3b18334308a4"),
        ("zeroish", 46999, 46999, ["-b16"], 29628, "713c914f845475df"),
        ("zeroish", 46999, 46999, ["-b12", "-C"], 28756, "e81c0b735a429d60"),
        ("zeroish", 46999, 46999, ["-b9", "-n"], 33115, "cff81aa0da7b9023"),
        ("few_symbols", 46999, 46999, ["-b12", "-C"], 13355, "bd38221e6abe461e"),
        ("zeroish", 47000, 47000, ["-b16"], 29565, "ade24598b4a49af8"),
        ("zeroish", 47000, 47000, ["-b12", "-C"], 28577, "66ec910e04cba1e6"),
        ("zeroish", 47000, 47000, ["-b9", "-n"], 32622, "50f670cfdd37b39d"),
        ("few_symbols", 47000, 47000, ["-b12", "-C"], 13348, "9cd710e549a38a52"),
        ("big", 1600000, 7, ["-b16"], 711599, "2d67ba660824c677"),
        ("big", 1600000, 7, ["-b12", "-C"], 1138927, "fa07b24ca564c207"),
        ("big", 1600000, 7, ["-b9", "-n"], 897797, "f0df60cbc0c72678"),
        ("big", 8500000, 8, ["-b16"], 3642485, "30550296060feff4"),
    ]

    def test_outputs_are_exact(self):
        for kind, size, seed, args, length, digest in self.CASES:
            with self.subTest(kind=kind, size=size, args=args):
                path = self.write("input", self.KINDS[kind](size, seed))
                status, packed, _ = self.run_shrinkle("-c", *args, path)
                self.assertIn(status, (0, 2))
                self.assertEqual((len(packed), hashlib.sha256(packed).hexdigest()[:16]),
                                 (length, digest))

    def test_table_size_shows_in_the_codes(self):
        # The string of bytes 0 0 is stored where a probe of the small table
        # later stops and puts another string: the file's own table forgets it,
        # the full-size one that standard input gets keeps it.
        data = b"\x10\x01\x00\x00\x05\x9c\x15\x9d\x00\x00\x00\x00"
        path = self.write("quirk", data)
        head = b"\x1f\x9d\x90\x10\x02\x00\x00\x50\x80\x53\x85\x4e"
        self.assertEqual(self.run_shrinkle("-c", path)[1], head + b"\x00\x12\x02\x00")
        self.assertEqual(self.run_shrinkle(data=data)[1], head + b"\x03\x07\x02")
        for packed in (self.run_shrinkle("-c", path)[1], self.run_shrinkle(data=data)[1]):
            self.assertEqual(self.run_shrinkle("-dc", data=packed), (0, data, b""))


def gzip_path():
    return shutil.which("gzip")


class RoundTrips(ShrinkleCase):
    MODES = ([], ["-C"], ["-n"], ["-C", "-n"])

    def round_trip(self, name, data, bits, extra):
        gzip = gzip_path()
        path = self.write(name, data)
        with self.subTest(name=name, bits=bits, extra=extra):
            status, packed, _ = self.run_shrinkle("-c", "-b%d" % bits, *extra, path)
            self.assertIn(status, (0, 2))
            back = self.run_shrinkle("-dc", "-b%d" % bits, *extra, data=packed)
            self.assertEqual(back[0], 0)
            self.assertEqual(back[1], data)
            if gzip and "-n" not in extra:
                proc = subprocess.run([gzip, "-dc"], input=packed, stdout=subprocess.PIPE,
                                      timeout=60)
                self.assertEqual(proc.stdout, data)

    def test_every_width_and_mode_round_trips_and_reads_in_gzip(self):
        rng = random.Random(5)
        noise = bytes(rng.getrandbits(8) for _ in range(60000))
        mixed = text_data(150000, 9) + noise
        for bits in range(9, 17):
            for extra in self.MODES:
                self.round_trip("mixed", mixed, bits, extra)

    def test_small_and_odd_inputs_round_trip(self):
        rng = random.Random(6)
        runs = b"".join(bytes([rng.randrange(3)]) * rng.randrange(1, 600) for _ in range(800))
        inputs = {"empty": b"", "one": b"z", "runs": runs,
                  "noise": bytes(rng.getrandbits(8) for _ in range(50000))}
        for name, data in inputs.items():
            for bits in (9, 12, 16):
                for extra in self.MODES[:2]:
                    self.round_trip(name, data, bits, extra)

    def test_tens_of_megabytes_fill_the_table_and_clear(self):
        rng = random.Random(8)
        data = text_data(12_000_000, 4) + bytes(rng.getrandbits(8) for _ in range(3_000_000)) \
            + text_data(5_000_000, 6)
        self.write("big", data)
        self.assertEqual(self.run_shrinkle("big")[0], 0)
        gzip = gzip_path()
        if gzip:
            proc = subprocess.run([gzip, "-dc", self.path("big.Z")], stdout=subprocess.PIPE,
                                  timeout=120)
            self.assertTrue(proc.stdout == data)
        self.assertEqual(self.run_shrinkle("-d", "big.Z")[0], 0)
        self.assertTrue(self.read("big") == data)

    def test_several_inputs_compress_as_if_alone(self):
        files = {"a": text_data(30000, 1), "b": bytes(range(256)) * 20, "c": text_data(3000, 2)}
        alone = {}
        for name, data in files.items():
            path = self.write(name, data)
            alone[name] = self.run_shrinkle("-c", path)[1]
        together = self.run_shrinkle("-c", *[self.path(n) for n in files])[1]
        self.assertEqual(together, b"".join(alone.values()))


if __name__ == "__main__":
    unittest.main()
