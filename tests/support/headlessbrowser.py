"""Showing a page in headless chromium (Debian package chromium) for the tests
that check what a browser of today makes of our documents.

``recorded(test, html, script)`` writes html with script appended as a file
beside the test's documents, opens it with --dump-dom in a fresh profile,
and gives back what the script recorded: the script writes its findings as
JSON into an element <pre id="recorded">, which comes back inside the
dumped document. The test skips when chromium is missing.
"""

import json
import os
import re
import shutil
import subprocess
import tempfile

from externaltools import require_tool

__all__ = ["recorded"]


def recorded(test, html, script, name="shown.html"):
    chromium = require_tool(test, "chromium", "chromium")
    page = os.path.join(test.dir, name)
    with open(page, "wb") as f:
        f.write(html + script)
    profile = tempfile.mkdtemp(prefix="chromium-profile-")
    test.addCleanup(shutil.rmtree, profile, True)
    argv = [chromium, "--headless", "--disable-gpu", "--no-first-run",
            "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        argv.append("--no-sandbox")
    argv += ["--dump-dom", "file://" + page]
    proc = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)
    found = re.search(rb'<pre id="recorded">(.*?)</pre>', proc.stdout, re.S)
    test.assertIsNotNone(found, proc.stdout[-2000:])
    return json.loads(found.group(1).decode())
