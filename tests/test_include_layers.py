"""The layering of the source tree: every #include of a C++ source or header
goes from one folder to a folder that include-layers.txt allows it."""

import os
import re
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LAYERS = os.path.join(ROOT, "include-layers.txt")
SOURCE_SUFFIXES = (".cpp", ".cc", ".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_layers(path):
    """The list as {key: set of folders}; a key is a folder or a file."""
    layers = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            key, sep, allowed = line.partition(":")
            if not sep:
                raise ValueError("%s:%d: no ':' in %r" % (path, number, line))
            layers[key.strip()] = set(allowed.split())
    return layers


def folder_of(path):
    """The folder a tree-relative path belongs to: its top-level folder, and
    for a test its folder under tests/."""
    parts = path.split("/")
    if len(parts) < 2:
        return ""
    if parts[0] == "tests" and len(parts) > 2:
        return "tests/" + parts[1]
    return parts[0]


def allowed_folders(layers, source):
    """The folders a source file (tree-relative) may include from, or None
    when its folder has no line."""
    folder = folder_of(source)
    if folder in layers:
        allowed = set(layers[folder])
    elif folder.startswith("tests/") and folder[len("tests/"):] in layers:
        tested = folder[len("tests/"):]
        allowed = set(layers[tested]) | {tested, "tests/support"}
    else:
        return None
    allowed.add(folder)
    allowed |= layers.get(source, set())
    return allowed


def source_files(root):
    """Tree-relative paths of the C++ files below root, build trees and
    hidden folders left out."""
    for here, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".")
                         and not os.path.exists(os.path.join(here, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/")


def include_target(root, source, delimiter, name):
    """The tree-relative file an include names, searched the way the build
    does (beside the source for quotes, then the tree and tests/); None for
    a header from outside the tree."""
    bases = [os.path.dirname(source)] if delimiter == '"' else []
    for base in bases + ["", "tests"]:
        candidate = os.path.normpath(os.path.join(base, name)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def violations(root, layers):
    """Lines 'file:line: from -> to (header)' for every edge the list does not
    allow, and 'file: folder ... has no line' for an unlisted folder."""
    found = []
    unlisted = set()
    for source in source_files(root):
        allowed = allowed_folders(layers, source)
        if allowed is None:
            folder = folder_of(source) or source
            if folder not in unlisted:
                unlisted.add(folder)
                found.append("%s: folder %s has no line in include-layers.txt" % (source, folder))
            continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = include_target(root, source, match.group(1), match.group(2))
                if target is None:
                    continue
                to = folder_of(target)
                if to not in allowed:
                    found.append("%s:%d: %s -> %s (%s)" % (source, number, folder_of(source),
                                                          to, match.group(2)))
    return found


class IncludeLayersTest(unittest.TestCase):
    def test_every_include_follows_the_layers(self):
        found = violations(ROOT, read_layers(LAYERS))
        if found:
            self.fail("includes that include-layers.txt does not allow:\n" + "\n".join(found))

    def test_the_check_sees_a_wrong_edge(self):
        # A small tree of its own, so that the check is known to bite.
        with tempfile.TemporaryDirectory() as root:
            for path, text in (("base/A.h", '#include "html/B.h"\n'),
                               ("html/B.h", '#include "base/A.h"\n'),
                               ("tests/html/BTest.cpp", '#include "html/B.h"\n'
                                                         '#include "support/S.h"\n'),
                               ("tests/support/S.h", ""),
                               ("extra/C.cpp", "")):
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            layers = {"base": set(), "html": {"base"}, "tests/support": {"base"}}
            self.assertEqual(violations(root, layers), [
                "base/A.h:1: base -> html (html/B.h)",
                "extra/C.cpp: folder extra has no line in include-layers.txt",
            ])


if __name__ == "__main__":
    unittest.main()
