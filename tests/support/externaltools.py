"""Finding the tools of the machine that some end-to-end tests use as
producers or references (Debian packages that .ci/run installs): a test that
needs a missing one skips with a message naming it.

Python packages from Debian (python3-reportlab) are installed for the
system's interpreter, which need not be the one running the tests: a script
that needs such a module runs under python_with(module)."""

import os
import shutil
import subprocess
import sys
import unittest

_SYSTEM_PYTHONS = ("/usr/bin/python3",)


def tool(name):
    """The path of the program name on PATH, or None."""
    return shutil.which(name)


def require_tool(test, name, package):
    """The path of the program name; skips test when it is missing."""
    path = tool(name)
    if path is None:
        test.skipTest("%s not installed (Debian package %s)" % (name, package))
    return path


def python_with(module):
    """A Python 3 interpreter that can import module, or None."""
    for candidate in (sys.executable,) + _SYSTEM_PYTHONS:
        if not candidate or not os.path.exists(candidate):
            continue
        probe = subprocess.run([candidate, "-c", "import " + module],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if probe.returncode == 0:
            return candidate
    return None


def require_python_with(test, module, package):
    """An interpreter that imports module; skips test when there is none."""
    path = python_with(module)
    if path is None:
        test.skipTest("Python module %s not installed (Debian package %s)" % (module, package))
    return path
