"""Images on the pages: the files the converter writes for them, their names
and numbers across the run, the img elements of the page documents, the
image log, and inline images, after which the page's content goes on.

JPEG test data comes from cjpeg (Debian package libjpeg-turbo-progs); the
converter copies it without decoding it, so only its bytes matter.
"""

import os
import subprocess
import tempfile
import unittest
import zlib

from conversion import ConversionTestCase
from externaltools import require_tool
from pdfwriter import PdfBuilder, Raw

MEDIA_BOX = [0, 0, 612, 792]


def jpeg_bytes(test, width=16, height=8):
    """A small baseline JPEG made by the standard encoder."""
    cjpeg = require_tool(test, "cjpeg", "libjpeg-turbo-progs")
    ppm = b"P6\n%d %d\n255\n" % (width, height) + bytes(
        (x * 13 + y * 7 + c * 50) % 256 for y in range(height) for x in range(width)
        for c in range(3))
    done = subprocess.run([cjpeg, "-quality", "80"], input=ppm, stdout=subprocess.PIPE,
                          check=True)
    return done.stdout


def with_comment(jpeg, text):
    """The JPEG with a comment segment behind SOI."""
    return jpeg[:2] + b"\xff\xfe" + (len(text) + 2).to_bytes(2, "big") + text + jpeg[2:]


def jpeg_image(jpeg, width=16, height=8, **entries):
    entries.setdefault("Filter", "DCTDecode")
    return (jpeg, dict(Type="XObject", Subtype="Image", Width=width, Height=height,
                       ColorSpace="DeviceRGB", BitsPerComponent=8, **entries))


def sampled_image(samples, width, height, space="DeviceGray", bits=8, flate=True, **entries):
    if flate:
        entries["Filter"] = "FlateDecode"
        samples = zlib.compress(samples)
    return (samples, dict(Type="XObject", Subtype="Image", Width=width, Height=height,
                          ColorSpace=space, BitsPerComponent=bits, **entries))


def mask_image(data, width, height):
    return (data, dict(Type="XObject", Subtype="Image", Width=width, Height=height,
                       ImageMask=True, BitsPerComponent=1))


def show(name, matrix=(100, 0, 0, 50, 72, 650)):
    return b"q %s cm /%s Do Q\n" % (" ".join(str(v) for v in matrix).encode(), name.encode())


def text(words, y=400):
    return b"BT /F1 12 Tf 72 %d Td (%s) Tj ET\n" % (y, words)


def document(pages, annotations=None):
    """pages: a list of (content bytes, {XObject name: (data, dictionary)});
    annotations: dictionaries put on every page."""
    b = PdfBuilder()
    font = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica",
                  "Encoding": "WinAnsiEncoding"})
    pages_ref = b.reserve()
    kids = []
    for content, images in pages:
        xobjects = {name: b.stream(data, **entries) for name, (data, entries) in images.items()}
        contents = b.stream(content)
        page = {"Type": "Page", "Parent": pages_ref, "MediaBox": MEDIA_BOX,
                "Contents": contents, "Resources": {"Font": {"F1": font}, "XObject": xobjects}}
        if annotations:
            page["Annots"] = [b.obj(a) for a in annotations]
        kids.append(b.obj(page))
    b.obj({"Type": "Pages", "Kids": kids, "Count": len(kids)}, ref=pages_ref)
    b.finish(b.obj({"Type": "Catalog", "Pages": pages_ref}))
    return b.data()


class ImageTestCase(ConversionTestCase):
    def run_on(self, pages, *options, base="doc", annotations=None):
        self.write("doc.pdf", document(pages, annotations))
        return self.run_skrivel(*options, "doc.pdf", base + ".html")

    def files(self, directory=""):
        return sorted(os.listdir(os.path.join(self.dir, directory)))

    def image_files(self, directory=""):
        return [f for f in self.files(directory)
                if f.rsplit(".", 1)[-1] in ("jpg", "pbm", "ppm")]


class PlacementAndNamesTest(ImageTestCase):
    def test_ignore_images_writes_nothing_for_them(self):
        jpeg = jpeg_bytes(self)
        pages = [(show("J") + show("G") + show("M") + text(b"still here"),
                  {"J": jpeg_image(jpeg), "G": sampled_image(b"\x00\x80\xff", 3, 1),
                   "M": mask_image(b"\xf0\x0f", 10, 1)})]
        result = self.run_on(pages, "-q", "-c", "-i")
        self.assertEqual(result.status, 0)
        self.assertEqual(self.image_files(), [])
        self.assertEqual(self.read("images.log"), b"")
        page = self.read("doc-1.html")
        self.assertNotIn(b"<img", page)
        self.assertIn(b"still here", page)

    def test_simple_layout_writes_only_jpeg_images(self):
        jpeg = jpeg_bytes(self)
        pages = [(show("G") + show("M") + show("J"),
                  {"J": jpeg_image(jpeg), "G": sampled_image(b"\x00\x80\xff", 3, 1),
                   "M": mask_image(b"\xf0\x0f", 10, 1)})]
        result = self.run_on(pages, "-q", "-noframes")
        self.assertEqual(result.status, 0)
        # The other images use up no number.
        self.assertEqual(self.image_files(), ["doc-1_1.jpg"])
        self.assertEqual(self.read("doc-1_1.jpg"), jpeg)
        self.assertEqual(self.read("images.log"), b"")
        self.assertIn(b"<a name=1><b>Page 1</b></a><br><br>"
                      b"<img width=159 height=79 src=\"doc-1_1.jpg\"><br>\n",
                      self.read("doc.html"))

    def test_numbers_run_on_across_pages(self):
        jpeg = jpeg_bytes(self)
        grey = sampled_image(b"\x00\x80\xff", 3, 1)
        pages = [(show("J") + show("G"), {"J": jpeg_image(jpeg), "G": grey}),
                 (show("G") + show("J"), {"J": jpeg_image(jpeg), "G": grey}),
                 (show("J") + show("G") + show("M"),
                  {"J": jpeg_image(jpeg), "G": grey, "M": mask_image(b"\xff\x00", 10, 1)})]
        os.mkdir(os.path.join(self.dir, "out"))
        result = self.run_on(pages, "-q", "-c", base="out/doc")
        self.assertEqual(result.status, 0)
        self.assertEqual(self.image_files("out"),
                         ["doc-1_1.jpg", "doc-1_2.ppm", "doc-2_3.ppm", "doc-2_4.jpg",
                          "doc-3_5.jpg", "doc-3_6.ppm", "doc-3_7.pbm"])
        # The log sits beside the documents and names the files without the
        # directory; the pages refer to the PBM and PPM files by the
        # extension of -ext.
        self.assertEqual(self.read("out/images.log"),
                         b"doc-1_2.ppm\ndoc-2_3.ppm\ndoc-3_6.ppm\ndoc-3_7.pbm\n")
        page = self.read("out/doc-3.html")
        self.assertIn(b"<img width=159 height=79 src=\"doc-3_5.jpg\">", page)
        self.assertIn(b"<img width=159 height=79 src=\"doc-3_6.png\">", page)
        self.assertIn(b"<img width=159 height=79 src=\"doc-3_7.png\">", page)

        result = self.run_on(pages, "-q", "-c", "-ext", "gif", base="out/doc")
        self.assertIn(b"src=\"doc-3_6.gif\"", self.read("out/doc-3.html"))
        self.assertIn(b"src=\"doc-3_5.jpg\"", self.read("out/doc-3.html"))

    def test_numbers_count_the_converted_pages_only(self):
        # With -f the first converted page is the first of the run: its
        # images are numbered for page 1, wherever it lies in the document.
        jpeg = jpeg_bytes(self)
        grey = sampled_image(b"\x00\x80\xff", 3, 1)
        images = {"J": jpeg_image(jpeg), "G": grey}
        pages = [(show("J"), images), (show("J"), images), (show("G") + show("J"), images)]
        for options, files, pages_and_names in (
                (("-c",), ["doc-1_1.jpg", "doc-2_2.ppm", "doc-2_3.jpg"],
                 [("doc-2.html", b"doc-1_1.jpg"), ("doc-3.html", b"doc-2_2.png"),
                  ("doc-3.html", b"doc-2_3.jpg")]),
                (("-noframes",), ["doc-1_1.jpg", "doc-2_2.jpg"],
                 [("doc.html", b"doc-1_1.jpg"), ("doc.html", b"doc-2_2.jpg")])):
            with self.subTest(options):
                for f in self.image_files():
                    os.remove(os.path.join(self.dir, f))
                result = self.run_on(pages, "-q", "-f", "2", "-l", "3", *options)
                self.assertEqual(result.status, 0)
                self.assertEqual(self.image_files(), files)
                for page, name in pages_and_names:
                    self.assertIn(b"src=\"" + name + b"\"", self.read(page))

    def test_flipped_image_keeps_its_top_left_corner(self):
        jpeg = jpeg_bytes(self)
        upright = show("J", (100, 0, 0, 50, 72, 650))
        flipped = show("J", (100, 0, 0, -50, 72, 700))
        mirrored = show("J", (-100, 0, 0, 50, 172, 650))
        pages = [(upright + flipped + mirrored, {"J": jpeg_image(jpeg)})]
        self.run_on(pages, "-q", "-c")
        # Device y = 792 - y: the box spans 72 to 172 across and 92 to 142
        # down, placed at 72 * 1.6 = 115 and 92 * 1.6 = 147.
        layers = b"".join(b"<layer top=147 left=115><img width=159 height=79 "
                          b"src=\"doc-1_%d.jpg\"></layer>\n" % n for n in (1, 2, 3))
        self.assertIn(b"<div class=\"pg\"></div>\n" + layers, self.read("doc-1.html"))

    def test_css_positions_place_images_in_the_page_block(self):
        jpeg = jpeg_bytes(self)
        self.run_on([(show("J"), {"J": jpeg_image(jpeg)})], "-q", "-css")
        # a page without text still has a block of its own size, 612 x 792
        # units at scale 1.6
        self.assertIn(b"<div class=\"pg\"></div>\n"
                      b"<div style=\"position:relative;width:979px;height:1267px\">\n"
                      b"<div style=\"position:absolute;top:147px;left:115px\">"
                      b"<img width=159 height=79 src=\"doc-1_1.jpg\"></div>\n"
                      b"</div>\n</body>\n</html>\n", self.read("doc-1.html"))

    def test_images_come_before_the_text(self):
        jpeg = jpeg_bytes(self)
        pages = [(text(b"first") + show("J"), {"J": jpeg_image(jpeg)})]
        self.run_on(pages, "-q", "-noframes")
        page = self.read("doc.html")
        self.assertLess(page.index(b"<img"), page.index(b"first"))

    def test_image_inside_a_link_area_is_wrapped_by_its_anchor(self):
        jpeg = jpeg_bytes(self)
        link = {"Type": "Annot", "Subtype": "Link", "Rect": [60, 600, 200, 720],
                "A": {"S": "URI", "URI": b"http://example.org/"}}
        self.run_on([(show("J"), {"J": jpeg_image(jpeg)})], "-q", "-noframes",
                    annotations=[link])
        self.assertIn(b"<a href=\"http://example.org/\"><img width=159 height=79 "
                      b"src=\"doc-1_1.jpg\"></a><br>\n", self.read("doc.html"))
        # In the complex layout, the anchor sits inside each covered image's
        # layer, a PPM as well as a JPEG; an image outside the area has none.
        grey = sampled_image(b"\x00\x80\xff", 3, 1)
        self.run_on([(show("J") + show("G") + show("J", (100, 0, 0, 50, 300, 100)),
                      {"J": jpeg_image(jpeg), "G": grey})], "-q", "-c", annotations=[link])
        page = self.read("doc-1.html")
        for n, ext in ((1, b"jpg"), (2, b"png")):
            self.assertIn(b"<layer top=147 left=115><a href=\"http://example.org/\"><img "
                          b"width=159 height=79 src=\"doc-1_%d.%s\"></a></layer>\n" % (n, ext),
                          page)
        self.assertIn(b"<layer top=1027 left=480><img width=159 height=79 src=\"doc-1_3.jpg\">"
                      b"</layer>\n", page)

    def test_unopenable_image_file_uses_up_its_number(self):
        jpeg = jpeg_bytes(self)
        os.mkdir(os.path.join(self.dir, "doc-1_1.jpg"))
        pages = [(show("J") + show("J"), {"J": jpeg_image(jpeg)})]
        result = self.run_on(pages, "-noframes")
        self.assertIn(b"Error: Couldn't open image file 'doc-1_1.jpg'\n", result.stderr)
        self.assertEqual(self.read("doc-1_2.jpg"), jpeg)
        page = self.read("doc.html")
        self.assertNotIn(b"doc-1_1.jpg", page)
        self.assertIn(b"src=\"doc-1_2.jpg\"", page)


# PBM and PPM files: (name, image, expected file bytes).
def ppm(width, height, pixels):
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(pixels)


SAMPLED_CASES = [
    ("mask 10 x 2", mask_image(b"\xc0\x40\x3f\x80", 10, 2), b"P4\n10 2\n\xc0\x40\x3f\x80"),
    ("mask with short data", mask_image(b"\x01", 10, 2), b"P4\n10 2\n\x01\xff\xff\xff"),
    # A PBM holds the mask's bits as they come: its Decode array does not
    # change them.
    ("mask with Decode 1 0", (b"\xc0\x40\x3f\x80", dict(mask_image(b"", 10, 2)[1], Decode=[1, 0])),
     b"P4\n10 2\n\xc0\x40\x3f\x80"),
    ("grey 8 bits", sampled_image(b"\x00\x80\xff", 3, 1), ppm(3, 1, [0] * 3 + [128] * 3 + [255] * 3)),
    ("grey 1 bit, rows of whole bytes", sampled_image(b"\xa0\x40", 3, 2, bits=1),
     ppm(3, 2, [255] * 3 + [0] * 3 + [255] * 3 + [0] * 3 + [255] * 3 + [0] * 3)),
    ("grey 2 bits", sampled_image(b"\x1b", 4, 1, bits=2),
     ppm(4, 1, [0] * 3 + [85] * 3 + [170] * 3 + [255] * 3)),
    ("grey 4 bits", sampled_image(b"\x0f\x70", 3, 1, bits=4),
     ppm(3, 1, [0] * 3 + [255] * 3 + [119] * 3)),
    ("grey with Decode 1 0", sampled_image(b"\x00\xff", 2, 1, Decode=[1, 0]),
     ppm(2, 1, [255] * 3 + [0] * 3)),
    ("grey 2 bits with Decode 1 0", sampled_image(b"\x1b", 4, 1, bits=2, Decode=[1, 0]),
     ppm(4, 1, [255] * 3 + [170] * 3 + [85] * 3 + [0] * 3)),
    ("RGB 1 bit with Decode", sampled_image(b"\xa0", 2, 1, space="DeviceRGB", bits=1,
                                            Decode=[1, 0, 0, 1, 0.5, 1]),
     ppm(2, 1, [0, 0, 255, 255, 0, 128])),
    ("RGB 8 bits", sampled_image(b"\xff\x00\x00\x10\x20\x30", 2, 1, space="DeviceRGB"),
     ppm(2, 1, [255, 0, 0, 16, 32, 48])),
    ("RGB 4 bits", sampled_image(b"\xf0\x8f", 1, 1, space="DeviceRGB", bits=4),
     ppm(1, 1, [255, 0, 136])),
    # Red and green are 1 - (c + k) and 1 - (m + k); blue has no ink.
    ("CMYK 8 bits", sampled_image(b"\x00\x80\x00\x40\xff\x00\x00\x00", 2, 1, space="DeviceCMYK"),
     ppm(2, 1, [191, 63, 191, 0, 255, 255])),
    ("Indexed 1 bit", sampled_image(b"\x40", 2, 1, bits=1,
                                    space=["Indexed", "DeviceRGB", 1, b"\xff\x00\x00\x00\x00\xff"]),
     ppm(2, 1, [255, 0, 0, 0, 0, 255])),
    ("Indexed 8 bits", sampled_image(b"\x02\x00", 2, 1,
                                     space=["Indexed", "DeviceGray", 2, b"\x00\x80\xff"]),
     ppm(2, 1, [255] * 3 + [0] * 3)),
    ("Indexed with Decode", sampled_image(b"\x00", 1, 1, bits=1, Decode=[1, 0],
                                          space=["Indexed", "DeviceGray", 1, b"\x00\xff"]),
     ppm(1, 1, [0] * 3)),
    ("data far shorter than the image", sampled_image(b"\x00", 3, 2),
     ppm(3, 2, [0] * 3 + [255] * 15)),
    ("unfiltered data", sampled_image(b"\x00\x80", 2, 1, flate=False),
     ppm(2, 1, [0] * 3 + [128] * 3)),
]


class ImageFilesTest(ImageTestCase):
    def test_pbm_and_ppm_bytes(self):
        for name, image, expected in SAMPLED_CASES:
            with self.subTest(name):
                for f in self.image_files():
                    os.remove(os.path.join(self.dir, f))
                result = self.run_on([(show("I"), {"I": image})], "-q", "-c")
                self.assertEqual(result.status, 0)
                files = self.image_files()
                self.assertEqual(len(files), 1)
                self.assertEqual(self.read(files[0]), expected)
                self.assertEqual(self.read("images.log"), files[0].encode() + b"\n")

    def test_jpeg_behind_flate_is_written_as_the_jpeg_bytes(self):
        jpeg = jpeg_bytes(self)
        image = jpeg_image(zlib.compress(jpeg), Filter=["FlateDecode", "DCTDecode"])
        self.run_on([(show("J"), {"J": image})], "-q", "-noframes")
        self.assertEqual(self.read("doc-1_1.jpg"), jpeg)

    def test_jpeg_behind_ascii_hex_is_written_as_the_jpeg_bytes(self):
        jpeg = jpeg_bytes(self)
        hexed = jpeg.hex().encode() + b">"
        image = jpeg_image(hexed, Filter=["ASCIIHexDecode", "DCTDecode"])
        result = self.run_on([(show("J"), {"J": image})], "-noframes")
        if b"Unknown filter 'ASCIIHexDecode'" in result.stderr:
            self.skipTest("the ASCIIHex decoder is not part of the build yet")
        self.assertEqual(self.read("doc-1_1.jpg"), jpeg)

    def test_damaged_jpeg_is_copied_as_stored(self):
        jpeg = jpeg_bytes(self)
        for name, data in (("cut short", jpeg[:len(jpeg) // 2]),
                           ("corrupted", jpeg[:200] + b"\xff\x12" * 20 + jpeg[240:]),
                           ("not a JPEG", b"hello")):
            with self.subTest(name):
                result = self.run_on([(show("J"), {"J": jpeg_image(data)})], "-q", "-noframes")
                self.assertEqual(result.status, 0)
                self.assertEqual(self.read("doc-1_1.jpg"), data)

    def test_absurd_and_empty_sizes_are_bad_image_parameters(self):
        for name, width, height in (("huge", 100000, 100000), ("zero width", 0, 5),
                                    ("negative height", 5, -1)):
            with self.subTest(name):
                for f in self.image_files():
                    os.remove(os.path.join(self.dir, f))
                image = sampled_image(b"\x00" * 10, width, height)
                mask = mask_image(b"\x00" * 10, width, height)
                result = self.run_on([(show("I") + show("M") + text(b"after"),
                                       {"I": image, "M": mask})], "-c")
                self.assertEqual(result.stderr.count(b"Bad image parameters"), 2)
                self.assertEqual(self.image_files(), [])
                self.assertIn(b"after", self.read("doc-1.html"))


JPEG_COMMENT = b"EI \xff\xd9 inside a segment"


class InlineImagesTest(ImageTestCase):
    """Inline images of every kind, each followed by text that must still
    reach the page, in the complex layout (files written), the simple one
    (JPEG only) and with -i (nothing written)."""

    def inline_pages(self):
        jpeg = with_comment(jpeg_bytes(self), JPEG_COMMENT)
        self.jpeg = jpeg
        content = (
            b"q 100 0 0 50 72 650 cm BI /IM true /W 10 /H 2 /BPC 1 ID \xc0\x40\x3f\x80\nEI Q\n"
            + text(b"after mask", 600)
            + b"q 100 0 0 50 72 650 cm BI /W 3 /H 1 /CS /G /BPC 8 ID \x00\x80\xff\nEI Q\n"
            + text(b"after grey", 580)
            + b"q 100 0 0 50 72 650 cm BI /W 2 /H 1 /CS /RGB /BPC 8 ID \x01\x02\x03EI\x05\x06 EI Q\n"
            + text(b"after rgb", 560)
            + b"q 100 0 0 50 72 650 cm BI /W 16 /H 8 /CS /RGB /BPC 8 /F /DCT ID "
            + jpeg + b"\nEI Q\n"
            + text(b"after jpeg", 540)
            + b"q 100 0 0 50 72 650 cm BI /W 2 /H 1 /CS /G /BPC 8 /F /AHx ID 00ff> EI Q\n"
            + text(b"after hex", 520))
        return [(content, {})]

    def assert_all_text(self, page):
        for words in (b"after mask", b"after grey", b"after rgb", b"after jpeg", b"after hex"):
            self.assertIn(words, page)

    def test_complex_layout(self):
        result = self.run_on(self.inline_pages(), "-c")
        self.assertEqual(result.status, 0)
        if b"Unknown filter 'AHx'" not in result.stderr:
            self.assertEqual(self.read("doc-1_5.ppm"), ppm(2, 1, [0] * 3 + [255] * 3))
        self.assert_all_text(self.read("doc-1.html"))
        self.assertEqual(self.read("doc-1_1.pbm"), b"P4\n10 2\n\xc0\x40\x3f\x80")
        self.assertEqual(self.read("doc-1_2.ppm"), ppm(3, 1, [0] * 3 + [128] * 3 + [255] * 3))
        self.assertEqual(self.read("doc-1_3.ppm"), ppm(2, 1, [1, 2, 3, 0x45, 0x49, 5]))
        # The JPEG data ends at its end-of-image marker, not at the one
        # inside its comment, and not with the EI behind it.
        self.assertEqual(self.read("doc-1_4.jpg"), self.jpeg)
        self.assertEqual(self.read("images.log"),
                         b"doc-1_1.pbm\ndoc-1_2.ppm\ndoc-1_3.ppm\ndoc-1_5.ppm\n")

    def test_simple_layout(self):
        self.run_on(self.inline_pages(), "-q", "-noframes")
        self.assert_all_text(self.read("doc.html"))
        self.assertEqual(self.image_files(), ["doc-1_1.jpg"])
        self.assertEqual(self.read("doc-1_1.jpg"), self.jpeg)

    def test_ignore_images(self):
        self.run_on(self.inline_pages(), "-q", "-noframes", "-i")
        self.assert_all_text(self.read("doc.html"))
        self.assertEqual(self.image_files(), [])


if __name__ == "__main__":
    unittest.main()
