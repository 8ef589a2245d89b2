"""The PNG writer's files read back by Python's own zlib and struct: every
chunk's CRC-32 and the stream's Adler-32 hold, the pixels are those given,
and the image data compresses to within 1.15 of what zlib at level 6 makes of
the same filtered rows. The files come from png_sample, a test tool over the
writer (PNG_SAMPLE)."""

import os
import random
import struct
import subprocess
import tempfile
import unittest
import zlib

from pngreader import PngError, photo_like, read_png, scan_like, screen_like

SIZE_RATIO = 1.15


def png_sample():
    return os.environ.get("PNG_SAMPLE") or os.path.join(
        os.path.dirname(os.environ.get("SKRIVEL", "build/skrivel")), "png_sample")


class PngFileTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def written(self, kind, width, height, data, *extra):
        source = os.path.join(self.tmp.name, "in")
        target = os.path.join(self.tmp.name, "out.png")
        with open(source, "wb") as f:
            f.write(data)
        subprocess.run([png_sample(), kind, str(width), str(height), source, target] +
                       [str(e) for e in extra], check=True, timeout=300)
        with open(target, "rb") as f:
            return f.read()

    def test_pixels_and_size_of_samples(self):
        rnd = random.Random(9)
        cases = [
            ("photographic", 320, 240, photo_like(320, 240), 2),
            ("scanned page", 600, 400, scan_like(600, 400), 0),
            ("chart", 400, 300, screen_like(400, 300), 2),
            ("noise", 64, 64, bytes(rnd.randrange(256) for _ in range(64 * 64 * 3)), 2),
            ("grey ramp", 256, 4, bytes(v for _ in range(4) for v in range(256) for _ in range(3)), 0),
            ("sixteen greys", 32, 3, bytes(17 * (x % 16) for _ in range(3) for x in range(32) for _ in range(3)), 0),
            ("one pixel", 1, 1, b"\x10\x20\x30", 2),
            ("one long row", 10000, 1, photo_like(10000, 1), 2),
        ]
        for name, width, height, rgb, color_type in cases:
            with self.subTest(name):
                png = read_png(self.written("rgb", width, height, rgb))
                self.assertEqual((png.width, png.height, png.color_type), (width, height, color_type))
                self.assertEqual(png.rgb_bytes(), rgb)
                reference = len(zlib.compress(png.filtered, 6))
                self.assertLessEqual(len(png.idat), SIZE_RATIO * reference,
                                     "%d bytes against zlib's %d" % (len(png.idat), reference))

    def test_grey_depths(self):
        for levels, depth in ((2, 1), (4, 2), (16, 4), (17, 8)):
            with self.subTest(levels=levels):
                greys = [round(255 * i / (levels - 1)) if levels < 17 else i * 15 for i in range(levels)]
                row = bytes(g for g in greys for _ in range(3))
                png = read_png(self.written("rgb", levels, 2, row * 2))
                self.assertEqual((png.color_type, png.depth), (0, depth))
                self.assertEqual(png.rgb_bytes(), row * 2)

    def test_masks(self):
        rows = bytes([0b10110011, 0b01000000, 0b00001111, 0b10000000])
        for painted, fill in ((0, (0, 0, 0)), (1, (0, 0, 0)), (0, (255, 64, 1)), (1, (10, 200, 90))):
            with self.subTest(painted=painted, fill=fill):
                png = read_png(self.written("mask", 10, 2, rows, painted, *fill))
                self.assertEqual((png.color_type, png.depth), (3, 1))
                for y, line in enumerate(png.rgba()):
                    for x, pixel in enumerate(line):
                        sample = (rows[2 * y + x // 8] >> (7 - x % 8)) & 1
                        self.assertEqual(pixel, fill + (255,) if sample == painted else pixel[:3] + (0,),
                                         (x, y))

    def test_zlib_streams(self):
        rnd = random.Random(4)
        text = open(__file__, "rb").read() * 20
        for name, data in (("empty", b""), ("text", text), ("noise", rnd.randbytes(70000)),
                           ("zeros", bytes(1 << 20))):
            with self.subTest(name):
                z = self.written("deflate", "-", "-", data)
                self.assertEqual(zlib.decompress(z), data)
                self.assertLessEqual(len(z), SIZE_RATIO * len(zlib.compress(data, 6)) + 8)

    def test_reader_catches_damage(self):
        good = self.written("rgb", 8, 8, photo_like(8, 8))
        read_png(good)
        # The last byte of the Adler-32, with the chunk's CRC made right again.
        at = good.index(b"IDAT") - 4
        (length,) = struct.unpack(">I", good[at:at + 4])
        body = bytearray(good[at + 8:at + 8 + length])
        body[-1] ^= 0x40
        idat = good[at:at + 4] + b"IDAT" + bytes(body) + struct.pack(">I", zlib.crc32(b"IDAT" + body))
        for name, bad in (("CRC", good[:20] + bytes([good[20] ^ 1]) + good[21:]),
                          ("Adler-32", good[:at] + idat + good[at + 12 + length:]),
                          ("cut off", good[:-20])):
            with self.subTest(name):
                with self.assertRaisesRegex(PngError, {"CRC": "CRC", "Adler-32": "Adler",
                                                       "cut off": "cut off"}[name]):
                    read_png(bad)


if __name__ == "__main__":
    unittest.main()
