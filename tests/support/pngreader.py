"""A PNG reader for the tests, on Python's zlib and struct alone, and the
sample images of the PNG writer's tests and benchmark.

``read_png(data)`` checks the signature, every chunk's CRC-32, the zlib
stream's Adler-32 and the header fields, undoes the row filters, and gives a
``Png`` with the header, the palette and transparency, the filtered rows as
stored (``filtered``) and the pixels as RGBA tuples (``rgba``), or raises
``PngError`` naming the first fault.

``photo_like``, ``scan_like`` and ``screen_like`` give rows of RGB bytes as
the image extraction hands them to the writer: smooth colour with noise, a
scanned page of black marks on white, and flat areas with sharp edges.
"""

import random
import struct
import zlib

__all__ = ["Png", "PngError", "read_png", "photo_like", "scan_like", "screen_like"]

SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PngError(Exception):
    pass


class Png:
    def __init__(self):
        self.chunks = []  # (type, data) in file order
        self.width = self.height = self.depth = self.color_type = None
        self.palette = []
        self.alpha = []
        self.filtered = b""
        self.rows = []  # unfiltered rows of packed samples
        self.idat = b""

    def samples(self, row):
        """The samples of one unfiltered row, unpacked."""
        channels = {0: 1, 2: 3, 3: 1}[self.color_type]
        n = self.width * channels
        if self.depth == 8:
            return list(row[:n])
        per_byte = 8 // self.depth
        mask = (1 << self.depth) - 1
        return [(row[i // per_byte] >> (8 - self.depth * (i % per_byte + 1))) & mask
                for i in range(n)]

    def rgba(self):
        """The pixels, row by row, as (r, g, b, a) tuples of 0 to 255."""
        out = []
        for row in self.rows:
            s = self.samples(row)
            if self.color_type == 2:
                out.append([(s[3 * x], s[3 * x + 1], s[3 * x + 2], 255) for x in range(self.width)])
            elif self.color_type == 0:
                scale = 255 // ((1 << self.depth) - 1)
                out.append([(v * scale,) * 3 + (255,) for v in s])
            else:
                line = []
                for v in s:
                    if v >= len(self.palette):
                        raise PngError("palette index %d out of range" % v)
                    a = self.alpha[v] if v < len(self.alpha) else 255
                    line.append(self.palette[v] + (a,))
                out.append(line)
        return out

    def rgb_bytes(self):
        """The pixels as RGB bytes, the form of a binary PPM file's data."""
        return bytes(c for row in self.rgba() for p in row for c in p[:3])


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(filtered, height, row_bytes, bpp):
    rows = []
    above = bytearray(row_bytes)
    at = 0
    for _ in range(height):
        kind = filtered[at]
        line = bytearray(filtered[at + 1:at + 1 + row_bytes])
        at += 1 + row_bytes
        if kind > 4:
            raise PngError("filter type %d" % kind)
        for i in range(row_bytes):
            left = line[i - bpp] if i >= bpp else 0
            up_left = above[i - bpp] if i >= bpp else 0
            prediction = (0, left, above[i], (left + above[i]) >> 1,
                          _paeth(left, above[i], up_left) if kind == 4 else 0)[kind]
            line[i] = (line[i] + prediction) & 0xFF
        rows.append(bytes(line))
        above = line
    return rows


def read_png(data):
    png = Png()
    if data[:8] != SIGNATURE:
        raise PngError("no PNG signature")
    at = 8
    while at < len(data):
        if at + 12 > len(data):
            raise PngError("chunk header cut off")
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if len(body) != length or at + 12 + length > len(data):
            raise PngError("chunk %r cut off" % kind)
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise PngError("CRC of %r" % kind)
        png.chunks.append((kind.decode("latin-1"), body))
        at += 12 + length
    kinds = [k for k, _ in png.chunks]
    if not kinds or kinds[0] != "IHDR" or kinds[-1] != "IEND" or "IDAT" not in kinds:
        raise PngError("chunk order %s" % kinds)
    header = png.chunks[0][1]
    (png.width, png.height, png.depth, png.color_type, method, filtering,
     interlace) = struct.unpack(">IIBBBBB", header)
    if (method, filtering, interlace) != (0, 0, 0) or png.width < 1 or png.height < 1:
        raise PngError("header %r" % header)
    allowed = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8)}
    if png.depth not in allowed.get(png.color_type, ()):
        raise PngError("depth %d of colour type %d" % (png.depth, png.color_type))
    for kind, body in png.chunks:
        if kind == "PLTE":
            png.palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == "tRNS":
            png.alpha = list(body)
    png.idat = b"".join(body for kind, body in png.chunks if kind == "IDAT")
    z = png.idat
    if len(z) < 6 or (z[0] * 256 + z[1]) % 31 or z[0] & 0x0F != 8:
        raise PngError("zlib header")
    decompressor = zlib.decompressobj(-15)
    png.filtered = decompressor.decompress(z[2:])
    if not decompressor.eof:
        raise PngError("deflate data cut off")
    trailer = decompressor.unused_data
    if len(trailer) != 4 or struct.unpack(">I", trailer)[0] != zlib.adler32(png.filtered):
        raise PngError("Adler-32 trailer")
    channels = {0: 1, 2: 3, 3: 1}[png.color_type]
    row_bytes = (png.width * channels * png.depth + 7) // 8
    if len(png.filtered) != png.height * (row_bytes + 1):
        raise PngError("%d bytes of rows, %d expected" %
                       (len(png.filtered), png.height * (row_bytes + 1)))
    bpp = max(1, channels * png.depth // 8)
    png.rows = _unfilter(png.filtered, png.height, row_bytes, bpp)
    return png


def photo_like(width, height, seed=1):
    """Smooth colour fields with a little noise."""
    import math
    rnd = random.Random(seed)
    out = bytearray()
    for y in range(height):
        for x in range(width):
            r = 128 + 90 * math.sin(x / 37.0 + y / 53.0)
            g = 128 + 80 * math.cos(x / 71.0) * math.sin(y / 29.0)
            b = 100 + 60 * math.sin((x + y) / 90.0)
            n = rnd.randint(-6, 6)
            out += bytes(max(0, min(255, int(v) + n)) for v in (r, g, b))
    return bytes(out)


def scan_like(width, height, seed=2):
    """Lines of black word-shaped marks on white, grey bytes repeated three times."""
    rnd = random.Random(seed)
    white = bytearray(b"\xff" * width)
    rows = [white] * height
    line_height = 24
    for top in range(40, height - line_height, line_height + 12):
        x = 60
        marks = [bytearray(white) for _ in range(line_height)]
        while x < width - 60:
            word = rnd.randint(15, 90)
            for dx in range(min(word, width - 60 - x)):
                column = x + dx
                if rnd.random() < 0.75:
                    a, b = sorted((rnd.randint(4, line_height - 1), rnd.randint(4, line_height - 1)))
                    for dy in range(a, b):
                        marks[dy][column] = 0
            x += word + rnd.randint(8, 14)
        rows[top:top + line_height] = marks
    return bytes(v for row in rows[:height] for v in row for _ in range(3))


def screen_like(width, height, seed=3):
    """Flat panels, bars and a few gradients, as in a chart or a screenshot."""
    rnd = random.Random(seed)
    image = [[(240, 240, 240)] * width for _ in range(height)]
    for _ in range(40):
        x0, y0 = rnd.randrange(width), rnd.randrange(height)
        x1, y1 = min(width, x0 + rnd.randint(10, width // 3)), min(height, y0 + rnd.randint(5, height // 4))
        colour = (rnd.randrange(256), rnd.randrange(256), rnd.randrange(256))
        gradient = rnd.random() < 0.3
        for y in range(y0, y1):
            for x in range(x0, x1):
                image[y][x] = tuple((c + (x - x0) if gradient else c) & 0xFF for c in colour)
    return bytes(c for row in image for p in row for c in p)
