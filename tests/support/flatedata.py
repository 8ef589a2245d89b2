"""Sample data for the Flate decoder's tests and benchmark.

``text_like(n, seed)`` gives n bytes that look like page content: text
operators, coordinates and words, as a content stream holds them.
``image_like(n, seed)`` gives n bytes of RGB rows: smooth gradients with a
little noise and flat areas, as scanned or drawn images hold them. Both are
deterministic for a seed, so tests and the benchmark see the same bytes every
run.
"""

import random

__all__ = ["text_like", "image_like"]

_WORDS = (
    "the of and to in is that for it as with was on be by this are from at "
    "which or an have not page text document section table figure report "
    "results data value system process number general information first "
    "second following shown above below total between under method analysis"
).split()


def text_like(n, seed=1):
    rnd = random.Random(seed)
    out = bytearray()
    y = 720
    while len(out) < n:
        words = " ".join(rnd.choice(_WORDS) for _ in range(rnd.randint(3, 12)))
        if rnd.random() < 0.1:
            words = words.capitalize() + "."
        line = "BT /F%d %d Tf %d %d Td (%s) Tj ET\n" % (
            rnd.randint(1, 4), rnd.choice((9, 10, 12, 14)), rnd.randint(36, 90), y, words)
        if rnd.random() < 0.05:
            line += "%.2f %.2f %.2f rg %d %d %d %d re f\n" % (
                rnd.random(), rnd.random(), rnd.random(),
                rnd.randint(0, 600), rnd.randint(0, 800), rnd.randint(1, 300), rnd.randint(1, 50))
        out += line.encode("latin-1")
        y = y - 14 if y > 60 else 720
    return bytes(out[:n])


def image_like(n, seed=2, width=640):
    rnd = random.Random(seed)
    out = bytearray()
    row = 0
    while len(out) < n:
        flat = (row // 37) % 3 == 0
        base = bytearray()
        for x in range(width):
            if flat:
                base += bytes((200, 210, 220))
            else:
                noise = rnd.randint(-3, 3)
                base += bytes(((x * 255 // width + noise) & 0xFF,
                               (row * 3 + noise) & 0xFF,
                               ((x + row) // 3 + noise) & 0xFF))
        out += base
        row += 1
    return bytes(out[:n])
