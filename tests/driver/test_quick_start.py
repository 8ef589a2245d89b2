"""What a new user meets: the README's quick-start commands (converting the
sample, run as written in a fresh clone of the repository, so nothing of
this source tree's build directories is reused and only what is committed
counts; and running the tests, which is how this test itself runs), then
the install the README describes, the installed programs and manual pages,
a staged install (DESTDIR) and the uninstall of both.

The clone builds the release programs once; that takes a minute or two.
The build runs with two jobs, since the other tests run beside it."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from externaltools import require_tool, tool

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PROGRAMS = ("skrivel", "shrinkle", "unshrinkle", "shrinklecat")
PAGES = ("skrivel.1", "shrinkle.1")


def quick_start_commands(readme):
    """The lines of the first sh block under "## Quick start", without their
    comments."""
    section = readme.split("\n## Quick start\n", 1)[1].split("\n## ", 1)[0]
    block = re.search(r"```sh\n(.*?)```", section, re.S).group(1)
    return [line.split(" #", 1)[0].strip() for line in block.splitlines() if line.strip()]


class QuickStartTest(unittest.TestCase):
    def setUp(self):
        git = require_tool(self, "git", "git")
        for name, package in (("make", "make"), ("cmake", "cmake"), ("ninja", "ninja-build")):
            require_tool(self, name, package)
        probe = subprocess.run([git, "-C", SOURCE, "rev-parse", "--git-dir"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if probe.returncode != 0:
            self.skipTest("the source tree is not a git repository")
        self.tmp = tempfile.mkdtemp(prefix="quick-start-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.home = os.path.join(self.tmp, "home")
        os.mkdir(self.home)
        self.clone = os.path.join(self.tmp, "clone")
        subprocess.run([git, "clone", "-q", SOURCE, self.clone], check=True, timeout=120)
        # A make above this test (make check) must not hand its job server
        # or its variables to the clone's make.
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEFILES", "DESTDIR",
                                 "PREFIX")}
        self.env.update(HOME=self.home, JOBS="2", MANPAGER="cat", PAGER="cat",
                        MANWIDTH="80", LC_ALL="C.UTF-8")

    def shell(self, command):
        proc = subprocess.run(["sh", "-c", command], cwd=self.clone, env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=1200)
        self.assertEqual(proc.returncode, 0, "%s\n%s" % (command, proc.stdout.decode()[-3000:]))
        return proc.stdout

    def check_installed_tree(self, root):
        """The programs and pages below root (a prefix): every program there,
        both pages read by man without a warning, and shrinkle's other names
        expanding what it compressed."""
        bin_dir = os.path.join(root, "bin")
        for name in PROGRAMS:
            self.assertTrue(os.access(os.path.join(bin_dir, name), os.X_OK), name)
        for name in ("unshrinkle", "shrinklecat"):
            self.assertEqual(os.readlink(os.path.join(bin_dir, name)), "shrinkle")
        man = tool("man")
        for page in PAGES:
            path = os.path.join(root, "share", "man", "man1", page)
            self.assertTrue(os.path.isfile(path), path)
            if man:
                proc = subprocess.run([man, "--warnings", "-l", path], env=self.env,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual((proc.returncode, proc.stderr), (0, b""), page)
                self.assertIn(b"NAME", proc.stdout)
                self.assertIn(page.split(".")[0].encode(), proc.stdout)
        work = tempfile.mkdtemp(dir=self.tmp)
        data = b"".join(b"line %d of the notes\n" % (n % 50) for n in range(2000))
        notes = os.path.join(work, "notes")
        with open(notes, "wb") as f:
            f.write(data)
        run = lambda *argv: subprocess.run(argv, cwd=work, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(run(os.path.join(bin_dir, "shrinkle"), "notes").returncode, 0)
        cat = run(os.path.join(bin_dir, "shrinklecat"), "notes.Z")
        self.assertEqual((cat.returncode, cat.stdout, cat.stderr), (0, data, b""))
        self.assertFalse(os.path.exists(notes))
        expand = run(os.path.join(bin_dir, "unshrinkle"), "notes.Z")
        self.assertEqual((expand.returncode, expand.stderr), (0, b""))
        with open(notes, "rb") as f:
            self.assertEqual(f.read(), data)
        self.assertFalse(os.path.exists(notes + ".Z"))

    def assertUninstalled(self, root):
        for name in PROGRAMS:
            self.assertFalse(os.path.lexists(os.path.join(root, "bin", name)), name)
        for page in PAGES:
            self.assertFalse(os.path.lexists(os.path.join(root, "share", "man", "man1", page)))

    def test_quick_start_install_and_uninstall(self):
        with open(os.path.join(self.clone, "README.md")) as f:
            commands = quick_start_commands(f.read())
        self.assertEqual(commands, ["make sample", "make check"])
        # The second command is what runs this test: CI runs it from a fresh
        # clone of its own, so here only the first one runs.
        self.shell(commands[0])
        self.shell("make install PREFIX=$HOME/.local")

        sample = os.path.join(self.clone, "build", "sample")
        for name in ("sample.html", "sample_ind.html", "samples.html", "css/sample.html",
                     "css/sample-1.html", "css/sample-3.html"):
            self.assertTrue(os.path.isfile(os.path.join(sample, name)), name)
        with open(os.path.join(sample, "css", "sample-1.html"), "rb") as f:
            self.assertIn(b'<div style="position:absolute;', f.read())

        local = os.path.join(self.home, ".local")
        self.check_installed_tree(local)
        man = tool("man")
        if man:
            # man finds the pages beside the programs on the PATH
            env = dict(self.env, PATH=os.path.join(local, "bin") + os.pathsep + self.env["PATH"])
            env.pop("MANPATH", None)
            for page in ("skrivel", "shrinkle"):
                proc = subprocess.run([man, page], env=env, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(proc.returncode, 0, proc.stderr)
                self.assertIn(page.upper().encode() + b"(1)", proc.stdout)

        stage = os.path.join(self.tmp, "stage")
        self.shell("make install DESTDIR=" + stage)
        staged = os.path.join(stage, "usr", "local")
        self.check_installed_tree(staged)
        self.shell("make uninstall DESTDIR=" + stage)
        self.assertUninstalled(staged)

        self.shell("make uninstall PREFIX=$HOME/.local")
        self.assertUninstalled(local)


if __name__ == "__main__":
    unittest.main()
