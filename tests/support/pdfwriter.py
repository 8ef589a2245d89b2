"""A small PDF writer for the end-to-end tests, plus a helper to run programs.

Test fixtures are built byte by byte here so that every test shows what its
file holds, and so that damaged files can be made on purpose.

Values (``serialize``):

    True/False      -> true / false          None      -> null
    int, float      -> 12, 0.5               str "Page" -> /Page (a name;
    bytes b"Hi"     -> (Hi) literal string     a leading "/" is optional)
    HexString(b"")  -> <...>                 list      -> [ ... ]
    dict            -> << /Key value ... >>  (keys are names)
    Ref(5)          -> 5 0 R                 Raw(b"..") -> the bytes as they are

Low level, ``PdfBuilder``: appends to one byte buffer and records the offset
of every object, so the cross-reference table it writes is exact.

    b = PdfBuilder(version="1.3")          # junk=b"..." goes before the header,
                                           # header=b"..." replaces the header line;
                                           # offsets_from_header=True makes every
                                           # offset count from the header's "%"
                                           # instead of the file's first byte
    font = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica"})
    text = b.stream(b"BT /F1 12 Tf 72 720 Td (Hi) Tj ET")
    page = b.reserve()                     # a number now, the object later
    pages = b.obj({"Type": "Pages", "Kids": [page], "Count": 1})
    b.obj({"Type": "Page", "Parent": pages, "MediaBox": [0, 0, 612, 792],
           "Contents": text, "Resources": {"Font": {"F1": font}}}, ref=page)
    root = b.obj({"Type": "Catalog", "Pages": pages})
    b.finish(root)                         # xref table, trailer, startxref, %%EOF
    data = b.data()

``stream(data, **entries)`` writes the data as given (pre-encoded data with
``Filter=...`` works the same); ``Length`` is the data's length unless
``length=`` says otherwise (a wrong number or a Ref).

Damage and revisions, all through ``finish``:

    finish(root, startxref=123)            # a wrong startxref offset
    finish(root, table=False)              # no xref table: trailer only
    finish(root, trailer={"Encrypt": ref}) # extra trailer entries
    finish(root, eof=False)                # no %%EOF line
    b.obj(..., ref=page); b.finish(root)   # an incremental update: the second
                                           # section lists only the objects
                                           # written since the first and its
                                           # trailer carries Prev
``xref_offsets`` holds the offset of every xref section written so far.
``hole(size)`` puts a gap of size bytes at the current point that only
``save(path)`` writes (as a hole of a sparse file): objects beyond 4 GiB.

High level, ``simple_pdf(pages, fonts=...)``: a whole document with one page
per content stream (bytes) and the given fonts (resource name -> standard
font name, or a dict written as the whole font dictionary) on every page.
Links: ``annots=lambda page_refs: [[link(rect, Dest=[page_refs[1], "Fit"])],
[]]`` gives each page its annotations, ``catalog=lambda page_refs: {...}``
adds catalog entries (Dests, Names, URI).

``lzw_encode(data, early_change=1, clear_when_full=True)`` gives the data as
LZWDecode codes (a CLEAR first, the end-of-data code last), for streams
written with ``Filter="LZWDecode"``.

Running programs: ``run([program, arg, ...])`` returns a ``Result`` with
``stdout``, ``stderr`` (bytes) and ``status``; ``skrivel()`` and
``shrinkle()`` give the paths of the built programs from the environment.
"""

import os
import subprocess

__all__ = [
    "Name", "Ref", "Raw", "HexString", "serialize", "PdfBuilder", "simple_pdf",
    "Result", "run", "skrivel", "shrinkle", "type1_font_program", "lzw_encode", "link",
]


class Name(str):
    """A name; plain str values are names already, this only makes it explicit."""


class Ref:
    """An indirect reference "num gen R"."""

    def __init__(self, num, gen=0):
        self.num = num
        self.gen = gen

    def __repr__(self):
        return "Ref(%d, %d)" % (self.num, self.gen)

    def __eq__(self, other):
        return isinstance(other, Ref) and (self.num, self.gen) == (other.num, other.gen)

    def __hash__(self):
        return hash((self.num, self.gen))


class Raw(bytes):
    """Bytes written exactly as they are, for tokens the writer does not model."""


class HexString(bytes):
    """A string written in hexadecimal form <...>."""


_NAME_PLAIN = set(range(0x21, 0x7F)) - set(b"()<>[]{}/%#")


def _name(text):
    if text.startswith("/"):
        text = text[1:]
    out = bytearray(b"/")
    for byte in text.encode("latin-1"):
        out += bytes([byte]) if byte in _NAME_PLAIN else b"#%02X" % byte
    return bytes(out)


def _literal(data):
    out = bytearray(b"(")
    for byte in data:
        if byte in b"\\()":
            out += b"\\" + bytes([byte])
        elif byte == 0x0D:  # a bare CR would be read as an end of line
            out += b"\\r"
        else:
            out.append(byte)
    out += b")"
    return bytes(out)


def _number(value):
    if isinstance(value, int):
        return b"%d" % value
    text = ("%.6f" % value).rstrip("0").rstrip(".")
    return (text if text not in ("", "-", "-0") else "0").encode("ascii")


def serialize(value):
    """The PDF bytes of a value (see the module notes for the mapping)."""
    if isinstance(value, Raw):
        return bytes(value)
    if isinstance(value, HexString):
        return b"<" + bytes(value).hex().upper().encode("ascii") + b">"
    if isinstance(value, bytes):
        return _literal(value)
    if value is True:
        return b"true"
    if value is False:
        return b"false"
    if value is None:
        return b"null"
    if isinstance(value, (int, float)):
        return _number(value)
    if isinstance(value, str):
        return _name(value)
    if isinstance(value, Ref):
        return b"%d %d R" % (value.num, value.gen)
    if isinstance(value, (list, tuple)):
        return b"[" + b" ".join(serialize(v) for v in value) + b"]"
    if isinstance(value, dict):
        parts = [_name(k) + b" " + serialize(v) for k, v in value.items()]
        return b"<< " + b" ".join(parts) + b" >>"
    raise TypeError("cannot write %r as a PDF value" % (value,))


class PdfBuilder:
    """Appends objects to a buffer and writes exact xref sections for them."""

    def __init__(self, version="1.3", junk=b"", header=None, offsets_from_header=False):
        self.buf = bytearray(junk)
        self.base = len(junk) if offsets_from_header else 0
        self.buf += header if header is not None else b"%PDF-" + version.encode("ascii") + b"\n"
        self.buf += b"%\xe2\xe3\xcf\xd3\n"
        self.next_num = 1
        self.offsets = {}  # (num, gen) -> offset, objects since the last section
        self.all_nums = set()
        self.xref_offsets = []
        self.holes = []  # (offset in buf, size) of the gaps that save() leaves

    def reserve(self):
        """A new object number to be written later with obj(..., ref=r)."""
        ref = Ref(self.next_num)
        self.next_num += 1
        return ref

    def raw(self, data):
        """Appends bytes as they are; returns their offset."""
        offset = len(self.buf)
        self.buf += data
        return offset

    def offset(self):
        return len(self.buf)

    def hole(self, size):
        """Leaves size bytes of nothing at this point: every offset written
        from now on counts them, and save() leaves them as a hole in the file
        (sparse on the usual file systems), so objects can lie gigabytes in
        without gigabytes being written. data() does not hold the hole."""
        self.holes.append((len(self.buf), size))
        self.base -= size

    def _begin(self, ref):
        if ref is None:
            ref = self.reserve()
        self.next_num = max(self.next_num, ref.num + 1)
        self.offsets[(ref.num, ref.gen)] = len(self.buf) - self.base
        self.all_nums.add(ref.num)
        self.buf += b"%d %d obj\n" % (ref.num, ref.gen)
        return ref

    def obj(self, value, ref=None):
        """Writes "num gen obj value endobj"; returns its Ref."""
        ref = self._begin(ref)
        self.buf += serialize(value) + b"\nendobj\n"
        return ref

    def stream(self, data, ref=None, length=None, **entries):
        """Writes a stream object holding data unchanged; returns its Ref."""
        entries = dict(entries)
        entries["Length"] = len(data) if length is None else length
        ref = self._begin(ref)
        self.buf += serialize(entries) + b"\nstream\n" + data + b"\nendstream\nendobj\n"
        return ref

    def _table(self, first_section):
        if first_section:
            size = self.next_num
            lines = [b"0 %d\n" % size, b"0000000000 65535 f \n"]
            by_num = {num: (gen, off) for (num, gen), off in self.offsets.items()}
            for num in range(1, size):
                if num in by_num:
                    gen, off = by_num[num]
                    lines.append(b"%010d %05d n \n" % (off, gen))
                else:
                    lines.append(b"0000000000 00001 f \n")
            return b"".join(lines)
        # An update lists only what it wrote, in runs of consecutive numbers.
        entries = sorted((num, gen, off) for (num, gen), off in self.offsets.items())
        lines = []
        i = 0
        while i < len(entries):
            j = i
            while j + 1 < len(entries) and entries[j + 1][0] == entries[j][0] + 1:
                j += 1
            lines.append(b"%d %d\n" % (entries[i][0], j - i + 1))
            for num, gen, off in entries[i:j + 1]:
                lines.append(b"%010d %05d n \n" % (off, gen))
            i = j + 1
        return b"".join(lines)

    def finish(self, root, trailer=None, startxref=None, table=True, eof=True, size=None):
        """Writes an xref section for the objects since the last one, the
        trailer (Size, Root, Prev when earlier sections exist, plus trailer
        entries given), startxref and %%EOF. Returns the section's offset."""
        section = len(self.buf) - self.base
        first = not self.xref_offsets
        entries = {"Size": self.next_num if size is None else size}
        if root is not None:
            entries["Root"] = root
        if not first:
            entries["Prev"] = self.xref_offsets[-1]
        entries.update(trailer or {})
        if table:
            self.buf += b"xref\n" + self._table(first)
        self.buf += b"trailer\n" + serialize(entries) + b"\n"
        self.buf += b"startxref\n%d\n" % (section if startxref is None else startxref)
        if eof:
            self.buf += b"%%EOF\n"
        self.xref_offsets.append(section)
        self.offsets = {}
        return section

    def data(self):
        return bytes(self.buf)

    def save(self, path):
        with open(path, "wb") as f:
            done = 0
            for at, size in self.holes:
                f.write(self.buf[done:at])
                f.seek(size, os.SEEK_CUR)
                done = at
            f.write(self.buf[done:])
        return path


def simple_pdf(pages, fonts=None, media_box=(0, 0, 612, 792), version="1.3",
               builder=None, finish=True, stream_entries=None, page_boxes=None,
               annots=None, catalog=None, page_entries=None):
    """A document of one page per content stream (bytes), each page with the
    fonts {resource name: standard font name, or a whole font dictionary}.
    stream_entries (such as {"Filter": "LZWDecode"}) go into every content
    stream's dictionary, for data given already encoded. page_boxes, one
    media box per page, gives pages of different sizes (media_box otherwise).
    page_entries, one dict per page, adds entries (such as Rotate) to the
    page dictionaries.

    Links: annots(page_refs) returns, per page, the list of its annotations;
    a dict is written as an object of its own (the Annots array refers to
    it), any other value goes into the array as it is. catalog(page_refs)
    returns extra catalog entries (Dests, Names, URI). page_refs are the
    pages' Refs, so that destinations can name them; link() makes a link
    annotation.

    Returns the bytes, or the builder and the catalog's Ref when finish is
    False (to add more)."""
    b = builder or PdfBuilder(version=version)
    font_refs = {}
    for tag, base_font in (fonts or {}).items():
        if isinstance(base_font, dict):
            font_refs[tag] = b.obj(base_font)
            continue
        font_refs[tag] = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": base_font,
                                "Encoding": "WinAnsiEncoding"})
    pages_ref = b.reserve()
    kids = [b.reserve() for _ in pages]
    page_annots = annots(kids) if annots else [[] for _ in pages]
    for i, content in enumerate(pages):
        contents = b.stream(content, **(stream_entries or {}))
        box = page_boxes[i] if page_boxes else media_box
        page = {"Type": "Page", "Parent": pages_ref, "MediaBox": list(box),
                "Contents": contents, "Resources": {"Font": font_refs}}
        if page_annots[i]:
            page["Annots"] = [b.obj(a) if isinstance(a, dict) else a for a in page_annots[i]]
        page.update(page_entries[i] if page_entries else {})
        b.obj(page, ref=kids[i])
    b.obj({"Type": "Pages", "Kids": kids, "Count": len(kids)}, ref=pages_ref)
    root_dict = {"Type": "Catalog", "Pages": pages_ref}
    root_dict.update(catalog(kids) if catalog else {})
    root = b.obj(root_dict)
    if not finish:
        return b, root
    b.finish(root)
    return b.data()


def link(rect, **entries):
    """A link annotation over rect (x1, y1, x2, y2 in user space) with the
    given entries, typically Dest=... or A={"S": ..., ...}."""
    annot = {"Type": "Annot", "Subtype": "Link", "Rect": list(rect)}
    annot.update(entries)
    return annot


def lzw_encode(data, early_change=1, clear_when_full=True):
    """The data as PDF LZW codes: most significant bit first, CLEAR (256) at
    the start, end of data (257) last, table entries from 258, widths 9 to 12
    growing one code early when early_change is 1. A full table is started
    again with a CLEAR, or, with clear_when_full False, kept as it is."""
    out = bytearray()
    state = {"bits": 0, "pending": 0}

    def emit(code, width):
        state["bits"] = (state["bits"] << width) | code
        state["pending"] += width
        while state["pending"] >= 8:
            state["pending"] -= 8
            out.append((state["bits"] >> state["pending"]) & 0xFF)
        state["bits"] &= (1 << state["pending"]) - 1

    width = 9
    emit(256, width)
    table, next_code, current = {}, 258, None
    for byte in data:
        if current is None:
            current = byte
            continue
        if (current, byte) in table:
            current = table[(current, byte)]
            continue
        emit(current, width)
        if next_code < 4096:
            table[(current, byte)] = next_code
            next_code += 1
            while width < 12 and next_code + early_change > (1 << width):
                width += 1
        elif clear_when_full:
            emit(256, width)
            table, next_code, width = {}, 258, 9
        current = byte
    if current is not None:
        emit(current, width)
    emit(257, width)
    if state["pending"]:
        out.append((state["bits"] << (8 - state["pending"])) & 0xFF)
    return bytes(out)


def type1_font_program(font_name, names):
    """The text form of a Type 1 font program whose cleartext gives the
    built-in encoding {code: glyph name}; the encrypted part is filler."""
    lines = [b"%!PS-AdobeFont-1.0: " + font_name.encode("latin-1"),
             b"/FontName /" + font_name.encode("latin-1") + b" def",
             b"/Encoding 256 array",
             b"0 1 255 {1 index exch /.notdef put} for"]
    lines += [b"dup %d /%s put" % (code, name.encode("latin-1"))
              for code, name in sorted(names.items())]
    lines += [b"readonly def", b"currentdict end", b"currentfile eexec",
              b"0123456789abcdef" * 4, b"cleartomark"]
    return b"\n".join(lines) + b"\n"


class Result:
    def __init__(self, status, stdout, stderr):
        self.status = status
        self.stdout = stdout
        self.stderr = stderr

    def __repr__(self):
        return "Result(status=%r, stdout=%r, stderr=%r)" % (self.status, self.stdout[:200],
                                                            self.stderr[:200])


def run(args, cwd=None, env=None, input=None, timeout=120):
    """Runs args (a list; the program first) and captures everything."""
    proc = subprocess.run([str(a) for a in args], cwd=cwd, env=env, input=input,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    return Result(proc.returncode, proc.stdout, proc.stderr)


def skrivel():
    return os.environ.get("SKRIVEL", "skrivel")


def shrinkle():
    return os.environ.get("SHRINKLE", "shrinkle")
