"""Writing the parts of a PDF file that a classic table cannot describe:
object streams (Type ObjStm) and cross-reference streams (Type XRef), on top
of pdfwriter's PdfBuilder, which writes the direct objects and records their
offsets.

    b = PdfBuilder(version="1.5")
    content = b.stream(...)                       # direct objects as usual
    stm = object_stream(b, [(1, catalog), (2, pages)])
    entries = direct_entries(b)                   # type 1 entries of b's objects
    entries.update(compressed_entries(stm_ref, [1, 2]))
    xref_stream(b, entries, size=7, root=Ref(1))

Entries map an object number to (type, field 2, field 3): (0, next free,
generation), (1, offset, generation), (2, object stream, index)."""

import zlib

from pdfwriter import Raw, Ref, serialize

__all__ = ["object_stream", "direct_entries", "compressed_entries", "xref_stream",
           "encode_rows_up", "free_section", "XREF_ENTRY_ZERO"]

XREF_ENTRY_ZERO = (0, 0, 65535)


def object_stream(b, members, compress=True, extends=None, n=None, first=None, ref=None,
                  offsets=None, length=None):
    """Writes an object stream of members [(num, value)] and returns its Ref.
    n, first, offsets (one per member) and length replace the true values,
    to write a stream that lies about them (or whose Length is a Ref)."""
    bodies = [serialize(value) for _num, value in members]
    starts, at = [], 0
    for body in bodies:
        starts.append(at)
        at += len(body) + 1
    if offsets is not None:
        starts = offsets
    header = b" ".join(b"%d %d" % (num, start) for (num, _v), start in zip(members, starts)) + b"\n"
    data = header + b"\n".join(bodies) + b"\n"
    entries = {"Type": "ObjStm", "N": len(members) if n is None else n,
               "First": len(header) if first is None else first}
    if extends is not None:
        entries["Extends"] = extends
    if compress:
        data = zlib.compress(data)
        entries["Filter"] = "FlateDecode"
    return b.stream(data, ref=ref, length=length, **entries)


def direct_entries(b):
    """Type 1 entries for every object b has written since its last section."""
    return {num: (1, off, gen) for (num, gen), off in b.offsets.items()}


def compressed_entries(stream_ref, nums):
    """Type 2 entries for objects nums, in that order, inside stream_ref."""
    return {num: (2, stream_ref.num, i) for i, num in enumerate(nums)}


def encode_rows_up(rows):
    """PNG rows with the Up filter (tag 2) on each."""
    out, previous = bytearray(), bytes(len(rows[0])) if rows else b""
    for row in rows:
        out.append(2)
        out += bytes((a - p) & 0xFF for a, p in zip(row, previous))
        previous = row
    return bytes(out)


def _field(value, width):
    """value in width bytes, cut to its low bytes as a producer's narrow field would."""
    return (value & ((1 << 8 * width) - 1)).to_bytes(width, "big") if width else b""


def xref_stream(b, entries, size, root=None, widths=(1, 4, 2), index=None, prev=None,
                compress=True, predictor=False, extra=None, startxref=True, ref=None,
                length=None):
    """Writes a cross-reference stream of entries {num: (type, f2, f3)} (the
    stream's own entry is added unless given) and, unless startxref is
    False, startxref and %%EOF. index: the Index array, default the numbers
    of entries in runs; length replaces the true Length (a Ref, say).
    Returns the stream's offset."""
    ref = ref or b.reserve()
    offset = b.offset() - b.base
    entries = dict(entries)
    entries.setdefault(ref.num, (1, offset, 0))
    entries.setdefault(0, XREF_ENTRY_ZERO)
    if index is None:
        nums = sorted(entries)
        index, i = [], 0
        while i < len(nums):
            j = i
            while j + 1 < len(nums) and nums[j + 1] == nums[j] + 1:
                j += 1
            index += [nums[i], j - i + 1]
            i = j + 1
    rows = []
    for k in range(0, len(index), 2):
        for num in range(index[k], index[k] + index[k + 1]):
            kind, f2, f3 = entries.get(num, (0, 0, 0))
            rows.append(_field(kind, widths[0]) + _field(f2, widths[1]) + _field(f3, widths[2]))
    stream_entries = {"Type": "XRef", "Size": size, "W": list(widths), "Index": index}
    if root is not None:
        stream_entries["Root"] = root
    if prev is not None:
        stream_entries["Prev"] = prev
    stream_entries.update(extra or {})
    data = b"".join(rows)
    if predictor:
        data = encode_rows_up(rows)
        stream_entries["DecodeParms"] = {"Predictor": 12, "Columns": sum(widths)}
    if compress:
        data = zlib.compress(data)
        stream_entries["Filter"] = "FlateDecode"
    b.stream(data, ref=ref, length=length, **stream_entries)
    if startxref:
        b.raw(b"startxref\n%d\n%%%%EOF\n" % offset)
    b.offsets = {}
    b.xref_offsets.append(offset)
    return offset


def free_section(b, nums, size, root, prev):
    """Writes a classic update section that lists only nums, as free (next
    generation 1), then startxref and %%EOF. Returns its offset."""
    offset = b.offset() - b.base
    lines = b"".join(b"%d 1\n0000000000 00001 f \n" % num for num in sorted(nums))
    trailer = serialize({"Size": size, "Root": root, "Prev": prev})
    b.raw(b"xref\n" + lines + b"trailer\n" + trailer + b"\nstartxref\n%d\n%%%%EOF\n" % offset)
    b.offsets = {}
    b.xref_offsets.append(offset)
    return offset
