"""Writes the round-trip cases of the Flate decoder's unit test.

Usage: FlateStreamCases.py DIRECTORY

Each case is NAME.z, a zlib stream made by Python's zlib, and NAME.raw, the
bytes it must decode to. DIRECTORY/index.txt lists one case per line as
"NAME KIND", where KIND is
  exact      the decoder delivers exactly NAME.raw and reports nothing;
  truncated  the stream is cut short: the decoder delivers a prefix of
             NAME.raw and reports the end of the data.
The cases cover every level and several window sizes, every strategy, empty
to several megabytes, stored blocks over 32768 bytes, long runs, flushes
(empty stored blocks in the middle), streams without their Adler-32 trailer,
and streams with a few bits changed that zlib still decodes.
"""

import os
import random
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from flatedata import image_like, text_like  # noqa: E402


def compress(data, level=6, wbits=15, mem_level=8, strategy=zlib.Z_DEFAULT_STRATEGY,
             flush_every=0, flush_mode=zlib.Z_SYNC_FLUSH):
    c = zlib.compressobj(level, zlib.DEFLATED, wbits, mem_level, strategy)
    if not flush_every:
        return c.compress(data) + c.flush()
    out = bytearray()
    for i in range(0, len(data), flush_every):
        out += c.compress(data[i:i + flush_every]) + c.flush(flush_mode)
    return bytes(out + c.flush())


def mutants(sources, wanted, seed=7):
    """Streams with one to three bits changed that zlib still decodes to the
    end, each with zlib's output."""
    rnd = random.Random(seed)
    found = []
    tries = 0
    while len(found) < wanted and tries < wanted * 200:
        tries += 1
        z = bytearray(rnd.choice(sources))
        for _ in range(rnd.randint(1, 3)):
            z[rnd.randrange(2, len(z) - 4)] ^= 1 << rnd.randrange(8)
        d = zlib.decompressobj(-15)
        try:
            out = d.decompress(bytes(z[2:]))
        except zlib.error:
            continue
        if d.eof:
            found.append((bytes(z), out))
    return found


def main():
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    cases = []

    def add(name, z, raw, kind="exact"):
        with open(os.path.join(directory, name + ".z"), "wb") as f:
            f.write(z)
        with open(os.path.join(directory, name + ".raw"), "wb") as f:
            f.write(raw)
        cases.append((name, kind))

    text = text_like(200000)
    image = image_like(150000)
    mixed = text[:60000] + image[:60000] + bytes(range(256)) * 40
    for level in range(10):
        add("text-level%d" % level, compress(text, level), text)
        add("mixed-level%d" % level, compress(mixed, level), mixed)
    for wbits in range(9, 16):
        add("text-window%d" % wbits, compress(text, 9, wbits), text)
        add("image-window%d" % wbits, compress(image, 6, wbits), image)
    for name, strategy in (("filtered", zlib.Z_FILTERED), ("huffman", zlib.Z_HUFFMAN_ONLY),
                           ("rle", zlib.Z_RLE), ("fixed", zlib.Z_FIXED)):
        add("text-" + name, compress(text, 6, strategy=strategy), text)
        add("image-" + name, compress(image, 6, strategy=strategy), image)
    add("text-memlevel1", compress(text, 6, mem_level=1), text)
    add("text-memlevel9", compress(text, 9, mem_level=9), text)
    for level in (0, 1, 6, 9):
        add("empty-level%d" % level, compress(b"", level), b"")
        add("one-byte-level%d" % level, compress(b"x", level), b"x")

    big_text = text_like(4 << 20, seed=11)
    add("big-text", compress(big_text, 6), big_text)
    big_image = image_like(3 << 20, seed=12)
    add("big-image-level1", compress(big_image, 1), big_image)

    noise = random.Random(5).randbytes(200000)
    add("stored-noise", compress(noise, 0), noise)
    add("noise-level9", compress(noise, 9), noise)
    zeros = bytes(1 << 20)
    add("zero-run", compress(zeros, 9), zeros)
    add("pair-run", compress(b"ab" * 300000, 9), b"ab" * 300000)
    add("sync-flushes", compress(text, 6, flush_every=997), text)
    add("full-flushes", compress(text, 6, flush_every=4099, flush_mode=zlib.Z_FULL_FLUSH), text)
    add("stored-flushes", compress(text[:50000], 0, flush_every=333), text[:50000])

    for name, data, level, strategy in (("text-level6", text, 6, zlib.Z_DEFAULT_STRATEGY),
                                        ("stored-noise", noise, 0, zlib.Z_DEFAULT_STRATEGY),
                                        ("empty-level6", b"", 6, zlib.Z_DEFAULT_STRATEGY),
                                        ("text-fixed", text, 6, zlib.Z_FIXED)):
        add(name + "-no-adler", compress(data, level, strategy=strategy)[:-4], data)

    small = [compress(text[i:i + 3000], level) for i, level in ((0, 6), (5000, 1), (9000, 9))]
    small.append(compress(image[:4000], 6, strategy=zlib.Z_FIXED))
    small.append(compress(text[:2000], 0))
    for i, (z, raw) in enumerate(mutants(small, 150)):
        add("mutant%d" % i, z, raw)

    cut_source = compress(text[:40000], 6)
    for i, cut in enumerate((3, 4, 10, 100, 1000, 5000, len(cut_source) - 6, len(cut_source) - 5)):
        add("cut%d" % i, cut_source[:cut], text[:40000], "truncated")

    with open(os.path.join(directory, "index.txt"), "w") as f:
        for name, kind in cases:
            f.write("%s %s\n" % (name, kind))


if __name__ == "__main__":
    main()
