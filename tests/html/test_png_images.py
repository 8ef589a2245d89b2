"""Images as PNG files behind -png: every image that -c writes as a PBM or
PPM file becomes a PNG file under the name the page refers to, with the
pixels of the PPM file (masks as the page paints them), in every layout; the
image log lists none of them; a headless browser shows them.

The PNG files are read back by tests/support/pngreader.py (Python's zlib and
struct), which checks every CRC-32 and the Adler-32 on the way.
"""

import os
import random
import re
import subprocess
import sys
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from externaltools import require_tool  # noqa: E402
from headlessbrowser import recorded  # noqa: E402
from pngreader import read_png  # noqa: E402
import test_images  # noqa: E402
from test_images import (ImageTestCase, jpeg_bytes, jpeg_image, mask_image,  # noqa: E402
                         sampled_image, show, text)

RGB_LOOKUP = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 250, 250, 0, 10, 20, 30, 200, 100, 50,
                    0, 0, 0, 255, 255, 255] * 11)[:3 * 256]
GREY_LOOKUP = bytes(range(0, 256))


def random_samples(width, height, components, bits, seed):
    """Rows of random samples, each row padded to a whole byte."""
    rnd = random.Random(seed)
    row_bytes = (width * components * bits + 7) // 8
    return bytes(rnd.randrange(256) for _ in range(row_bytes * height))


def ppm_pixels(data):
    """The pixel bytes of a binary PPM file, its header checked."""
    found = re.match(rb"P6\n(\d+) (\d+)\n255\n", data)
    assert found, data[:30]
    return int(found.group(1)), int(found.group(2)), data[found.end():]


def pbm_rows(data):
    found = re.match(rb"P4\n(\d+) (\d+)\n", data)
    assert found, data[:30]
    return int(found.group(1)), int(found.group(2)), data[found.end():]


def ccitt_scan(test, width, height):
    """A Group 4 scan made by ImageMagick's TIFF writer: the image of the
    strip's bytes, and the scan's grey bytes (0 black, 255 white)."""
    convert = require_tool(test, "convert", "imagemagick")
    rnd = random.Random(3)
    rows = bytearray()
    for y in range(height):
        rows += bytes(0 if 10 < y < 20 and rnd.random() < 0.5 else 0xFF
                      for _ in range((width + 7) // 8))
    pbm = os.path.join(test.dir, "scan.pbm")
    tif = os.path.join(test.dir, "scan.tif")
    with open(pbm, "wb") as f:
        f.write(b"P4\n%d %d\n" % (width, height) + bytes(b ^ 0xFF for b in rows))
    subprocess.run([convert, pbm, "-compress", "Group4", "-define",
                    "tiff:rows-per-strip=%d" % height, tif], check=True)
    with open(tif, "rb") as f:
        data = f.read()
    little = data[:2] == b"II"
    order = "little" if little else "big"
    ifd = int.from_bytes(data[4:8], order)
    fields = {}
    for i in range(int.from_bytes(data[ifd:ifd + 2], order)):
        entry = data[ifd + 2 + 12 * i:ifd + 14 + 12 * i]
        tag = int.from_bytes(entry[0:2], order)
        kind = int.from_bytes(entry[2:4], order)
        value = entry[8:12] if kind == 4 else entry[8:10]
        fields[tag] = int.from_bytes(value, order)
    offset, length = fields[273], fields[279]
    greys = bytes(255 if (rows[y * ((width + 7) // 8) + x // 8] >> (7 - x % 8)) & 1 else 0
                  for y in range(height) for x in range(width))
    return (data[offset:offset + length],
            dict(Type="XObject", Subtype="Image", Width=width, Height=height,
                 ColorSpace="DeviceGray", BitsPerComponent=1, Filter="CCITTFaxDecode",
                 DecodeParms={"K": -1, "Columns": width, "Rows": height,
                              "BlackIs1": fields.get(262, 0) == 1})), greys


class PngImageTestCase(ImageTestCase):
    def both(self, pages, *options):
        """Converts pages with -c (base ppm) and with -c -png (base png)."""
        for base, extra in (("ppm", ()), ("png", ("-png",))):
            result = self.run_on(pages, "-q", "-c", *extra, *options, base=base)
            self.assertEqual(result.status, 0, result)

    def png(self, name):
        return read_png(self.read(name))


class SameAsPpmTest(PngImageTestCase):
    """Each sampled image: the pixels of the PNG file are those of the PPM
    file of the same document, byte for byte."""

    def cases(self):
        width, height = 7, 5
        spaces = (("DeviceGray", 1), ("DeviceRGB", 3), ("DeviceCMYK", 4))
        for bits in (1, 2, 4, 8):
            for space, components in spaces:
                yield ("%s %d bits" % (space, bits),
                       sampled_image(random_samples(width, height, components, bits, bits),
                                     width, height, space=space, bits=bits))
            hival = (1 << bits) - 1
            yield ("Indexed RGB %d bits" % bits,
                   sampled_image(random_samples(width, height, 1, bits, 10 + bits), width, height,
                                 bits=bits, space=["Indexed", "DeviceRGB", hival,
                                                   RGB_LOOKUP[:3 * (hival + 1)]]))
            yield ("Indexed grey %d bits" % bits,
                   sampled_image(random_samples(width, height, 1, bits, 20 + bits), width, height,
                                 bits=bits, space=["Indexed", "DeviceGray", hival,
                                                   GREY_LOOKUP[:hival + 1]]))
            yield ("grey Decode 1 0, %d bits" % bits,
                   sampled_image(random_samples(width, height, 1, bits, 30 + bits), width, height,
                                 bits=bits, Decode=[1, 0]))
            yield ("RGB Decode, %d bits" % bits,
                   sampled_image(random_samples(width, height, 3, bits, 40 + bits), width, height,
                                 space="DeviceRGB", bits=bits, Decode=[1, 0, 0.2, 0.8, 0, 1]))
        yield ("one pixel", sampled_image(b"\x12\x34\x56", 1, 1, space="DeviceRGB"))
        yield ("one long row", sampled_image(random_samples(10000, 1, 3, 8, 50), 10000, 1,
                                             space="DeviceRGB"))
        grey_row = random_samples(10000, 1, 1, 8, 51)
        yield ("one long grey row", sampled_image(grey_row, 10000, 1))
        # The data ends early: the PPM file gets the missing samples with all
        # bits set, and so does the PNG file.
        cut = zlib.compress(random_samples(40, 30, 3, 8, 52))[:300]
        yield ("truncated Flate data", (cut, dict(Type="XObject", Subtype="Image", Width=40,
                                                  Height=30, ColorSpace="DeviceRGB",
                                                  BitsPerComponent=8, Filter="FlateDecode")))
        yield ("short unfiltered data", sampled_image(b"\x00\x80" * 5, 9, 4, flate=False))

    def test_ccitt_scan_is_a_one_bit_grey_png(self):
        scan, greys = ccitt_scan(self, 200, 40)
        self.both([(show("S"), {"S": scan})])
        width, height, pixels = ppm_pixels(self.read("ppm-1_1.ppm"))
        png = self.png("png-1_1.png")
        self.assertEqual((png.width, png.height, png.color_type, png.depth), (200, 40, 0, 1))
        self.assertEqual(png.rgb_bytes(), pixels)
        self.assertEqual(pixels, bytes(g for g in greys for _ in range(3)))

    def test_pixels_equal_the_ppm_files(self):
        cases = list(self.cases())
        names = ["I%d" % i for i in range(len(cases))]
        content = b"".join(show(name, (50, 0, 0, 20, 72, 700 - 20 * (i % 30)))
                           for i, name in enumerate(names))
        self.both([(content, {name: image for name, (_, image) in zip(names, cases)})])
        for n, (label, _) in enumerate(cases, start=1):
            with self.subTest(label):
                width, height, pixels = ppm_pixels(self.read("ppm-1_%d.ppm" % n))
                png = self.png("png-1_%d.png" % n)
                self.assertEqual((png.width, png.height), (width, height))
                self.assertEqual(png.rgb_bytes(), pixels)
                self.assertEqual({p[3] for row in png.rgba() for p in row}, {255})


class InlinePngImagesTest(PngImageTestCase):
    """Inline images become PNG files too, and the content goes on behind
    each of them."""

    def test_inline_images(self):
        # The pages of the inline image tests: a mask, grey, RGB, JPEG and
        # ASCIIHex images, each followed by text.
        pages = test_images.InlineImagesTest.inline_pages(self)
        self.both(pages)
        test_images.InlineImagesTest.assert_all_text(self, self.read("png-1.html"))
        for n in (2, 3, 5):
            self.assertEqual(self.png("png-1_%d.png" % n).rgb_bytes(),
                             ppm_pixels(self.read("ppm-1_%d.ppm" % n))[2])
        self.assertEqual(self.read("png-1_4.jpg"), self.jpeg)
        alphas = [[p[3] for p in row] for row in self.png("png-1_1.png").rgba()]
        # Samples 11000000 01 and 00111111 10: the zeros are painted.
        self.assertEqual(alphas, [[0, 0] + [255] * 7 + [0], [255, 255] + [0] * 7 + [255]])


class MaskTest(PngImageTestCase):
    """A mask is painted in the fill colour where its sample paints (0, or 1
    under Decode [1 0]) and transparent elsewhere; its PBM file holds the
    raw samples."""

    ROWS = bytes([0b10110011, 0b01000000, 0b00001111, 0b10000000, 0b11111111, 0b00000000])

    def test_masks(self):
        cases = [
            ("black", b"", {}, (0, 0, 0), 0),
            ("black, Decode 1 0", b"", {"Decode": [1, 0]}, (0, 0, 0), 1),
            ("red", b"1 0 0 rg ", {}, (255, 0, 0), 0),
            ("grey fill, Decode 1 0", b"0.5 g ", {"Decode": [1, 0]}, (128, 128, 128), 1),
            ("CMYK fill", b"0 1 1 0 k ", {}, (255, 0, 0), 0),
        ]
        content = b""
        images = {}
        for i, (_, colour, entries, _, _) in enumerate(cases):
            data, dictionary = mask_image(self.ROWS, 10, 3)
            dictionary.update(entries)
            images["M%d" % i] = (data, dictionary)
            content += b"q " + colour + show("M%d" % i, (100, 0, 0, 30, 72, 700 - 50 * i)) + b"Q\n"
        self.both([(content, images)])
        for n, (label, _, _, fill, painted) in enumerate(cases, start=1):
            with self.subTest(label):
                width, height, rows = pbm_rows(self.read("ppm-1_%d.pbm" % n))
                self.assertEqual(rows, self.ROWS)
                png = self.png("png-1_%d.png" % n)
                self.assertEqual((png.width, png.height, png.color_type), (10, 3, 3))
                for y, line in enumerate(png.rgba()):
                    for x, pixel in enumerate(line):
                        sample = (rows[2 * y + x // 8] >> (7 - x % 8)) & 1
                        if sample == painted:
                            self.assertEqual(pixel, fill + (255,), (x, y))
                        else:
                            self.assertEqual(pixel[3], 0, (x, y))

    def test_truncated_mask_leaves_the_missing_samples_unpainted(self):
        data, dictionary = mask_image(b"\x00\x00", 16, 4)
        self.both([(show("M"), {"M": (data, dictionary)})])
        png = self.png("png-1_1.png")
        alphas = [[p[3] for p in row] for row in png.rgba()]
        self.assertEqual(alphas, [[255] * 16] + [[0] * 16] * 3)


class NamesAndLayoutsTest(PngImageTestCase):
    def pages(self):
        jpeg = jpeg_bytes(self)
        return [(show("G") + show("J") + show("M") + text(b"words"),
                 {"G": sampled_image(b"\x00\x80\xff", 3, 1), "J": jpeg_image(jpeg),
                  "M": mask_image(b"\xf0\x0f", 10, 1)}),
                (show("G"), {"G": sampled_image(b"\x10\x20", 2, 1)})]

    def test_complex_layout_refers_to_the_png_files(self):
        result = self.run_on(self.pages(), "-q", "-c", "-png", "-ext", "gif")
        self.assertEqual(result.status, 0, result)
        self.assertEqual(self.image_files() + [f for f in self.files() if f.endswith(".png")],
                         ["doc-1_2.jpg", "doc-1_1.png", "doc-1_3.png", "doc-2_4.png"])
        page = self.read("doc-1.html")
        for name in (b"doc-1_1.png", b"doc-1_2.jpg", b"doc-1_3.png"):
            self.assertIn(b' src="' + name + b'"', page)
        self.assertNotIn(b"gif", page)
        self.assertEqual(self.read("images.log"), b"")

    def test_css_implies_png(self):
        result = self.run_on(self.pages(), "-q", "-css")
        self.assertEqual(result.status, 0, result)
        self.assertEqual(sorted(f for f in self.files() if f.endswith((".png", ".ppm", ".pbm"))),
                         ["doc-1_1.png", "doc-1_3.png", "doc-2_4.png"])
        self.assertEqual(self.read("images.log"), b"")

    def test_simple_layouts_write_and_show_them(self):
        for options, document in ((["-noframes"], "doc.html"), ([], "docs.html"),
                                  (["-stdout"], None)):
            with self.subTest(options=options):
                for f in self.files():
                    if f.endswith((".png", ".jpg")):
                        os.remove(os.path.join(self.dir, f))
                result = self.run_on(self.pages(), "-q", "-png", *options)
                self.assertEqual(result.status, 0, result)
                self.assertEqual(sorted(f for f in self.files() if f.endswith((".png", ".jpg"))),
                                 ["doc-1_1.png", "doc-1_2.jpg", "doc-1_3.png", "doc-2_4.png"])
                html = result.stdout if document is None else self.read(document)
                tags = re.findall(rb'<img width=\d+ height=\d+ src="([^"]+)"><br>\n', html)
                self.assertEqual(tags, [b"doc-1_1.png", b"doc-1_2.jpg", b"doc-1_3.png",
                                        b"doc-2_4.png"])
                self.assertEqual(self.read("images.log"), b"")

    def test_without_png_nothing_changes(self):
        result = self.run_on(self.pages(), "-q", "-noframes")
        self.assertEqual(result.status, 0, result)
        self.assertEqual([f for f in self.files() if f.endswith(".png")], [])
        self.assertNotIn(b".png", self.read("doc.html"))

    def test_unwritable_png_file_is_reported(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        os.symlink("/dev/full", os.path.join(self.dir, "doc-1_1.png"))
        result = self.run_on(self.pages(), "-png", "-c")
        self.assertEqual(result.status, 1, result)
        self.assertIn(b"Couldn't write file '%s'" % os.path.join("doc-1_1.png").encode(),
                      result.stderr.replace(self.dir.encode() + b"/", b""))


RECORDER = b"""
<script>
window.addEventListener('load', function () {
  var record = [];
  document.querySelectorAll('img').forEach(function (e) {
    var r = e.getBoundingClientRect();
    record.push({src: e.getAttribute('src'), naturalWidth: e.naturalWidth,
                 naturalHeight: e.naturalHeight, complete: e.complete,
                 top: r.top, left: r.left});
  });
  var out = document.createElement('pre');
  out.id = 'recorded';
  out.textContent = JSON.stringify(record);
  document.body.appendChild(out);
});
</script>
"""


class BrowserShowsImagesTest(PngImageTestCase):
    """A -css page with a CCITT scan, a Flate RGB image and a JPEG image,
    opened in headless chromium: each image has loaded at its size and lies
    where the page block places it."""

    def test_images_load_in_a_browser(self):
        require_tool(self, "chromium", "chromium")
        jpeg = jpeg_bytes(self, 16, 8)
        images = {"S": ccitt_scan(self, 120, 30)[0],
                  "R": sampled_image(random_samples(20, 10, 3, 8, 5), 20, 10, space="DeviceRGB"),
                  "J": jpeg_image(jpeg, 16, 8)}
        content = (show("S", (240, 0, 0, 60, 72, 650)) + show("R", (100, 0, 0, 50, 72, 500)) +
                   show("J", (64, 0, 0, 32, 300, 500)) + text(b"caption"))
        result = self.run_on([(content, images)], "-q", "-css")
        self.assertEqual(result.status, 0, result)
        html = self.read("doc-1.html")
        placed = re.findall(rb'<div style="position:absolute;top:(-?\d+)px;left:(-?\d+)px">'
                            rb'<img width=\d+ height=\d+ src="([^"]+)">', html)
        self.assertEqual([p[2] for p in placed], [b"doc-1_1.png", b"doc-1_2.png", b"doc-1_3.jpg"])

        record = recorded(self, html, RECORDER)
        page = re.search(rb'<div style="position:relative', html)
        self.assertIsNotNone(page)
        sizes = {"doc-1_1.png": (120, 30), "doc-1_2.png": (20, 10), "doc-1_3.jpg": (16, 8)}
        self.assertEqual([r["src"] for r in record], list(sizes))
        for r, (top, left, _) in zip(record, placed):
            with self.subTest(r["src"]):
                self.assertTrue(r["complete"], r)
                self.assertEqual((r["naturalWidth"], r["naturalHeight"]), sizes[r["src"]], r)
                # The page block starts at the body's margin (8 pixels).
                self.assertAlmostEqual(r["top"] - 8, int(top), delta=1, msg=r)
                self.assertAlmostEqual(r["left"] - 8, int(left), delta=1, msg=r)


if __name__ == "__main__":
    unittest.main()
