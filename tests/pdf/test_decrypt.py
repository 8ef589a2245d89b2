"""Encrypted documents with "-decrypt": those whose user password is empty
open, and convert to exactly the bytes of the same document unencrypted.

The documents are encrypted in the set-up by qpdf (skipped with a message
where it is missing) from one written by the test PDF writer, with classic
cross-reference tables: RC4 of 40 and 128 bits, AES-128 and AES-256 (both of
its revisions), with and without metadata encryption, and one whose owner
password alone is empty. The reference is the same document rewritten by
qpdf without encryption. The page's content is long enough to cross the
decryption's block boundaries several times.

Without "-decrypt", and for a document that needs a password, the refusal
stays; a damaged Encrypt dictionary says what is wrong with it. With
"-xrefstreams" too, the same documents with cross-reference and object
streams (qpdf's --object-streams=generate) convert alike, also when damaged.
"""

import hashlib
import subprocess
import unittest

from conversion import ConversionTestCase
from externaltools import require_tool
from pdfwriter import PdfBuilder, Ref, simple_pdf
from xrefstreams import compressed_entries, direct_entries, object_stream, xref_stream

REFUSAL = (b"Error: PDF file is encrypted and cannot be displayed\n"
           b"Error: * Decryption support is currently not included in dorvik\n"
           b"Error: * due to legal restrictions: the U.S.A. still has bogus\n"
           b"Error: * export controls on cryptography software.\n")
UNREADABLE = b"Error: Couldn't read xref table\n"
NEEDS_PASSWORD = b"Error: * The document needs a password: only an empty user password is tried\n"


def long_page():
    lines = [b"BT /F1 10 Tf 72 760 Td 12 TL"]
    for n in range(400):
        lines.append(b"(Line %d of a document with a secret \\(and strings\\)) '" % n)
    lines.append(b"ET")
    return b"\n".join(lines)


LINK_URI = b"http://example.org/a-string-in-an-object"


def plain_document():
    """Two pages, the first with a link whose URI is a string of an object
    (which qpdf puts into an object stream when it makes them)."""
    link = {"Type": "Annot", "Subtype": "Link", "Rect": [72, 700, 300, 730],
            "A": {"S": "URI", "URI": LINK_URI}}
    return simple_pdf([long_page(), b"BT /F2 14 Tf 72 700 Td (Second page) Tj ET"],
                      fonts={"F1": "Helvetica", "F2": "Times-Bold"},
                      annots=lambda page_refs: [[link], []])


ENCRYPTIONS = [
    ("rc4 40", ["", "owner", "40"]),
    ("rc4 128", ["", "owner", "128", "--use-aes=n"]),
    ("aes 128", ["", "owner", "128", "--use-aes=y"]),
    ("aes 128 clear metadata", ["", "owner", "128", "--use-aes=y", "--cleartext-metadata"]),
    ("rc4 128 clear metadata", ["", "owner", "128", "--use-aes=n", "--cleartext-metadata"]),
    ("aes 256", ["", "owner", "256"]),
    ("aes 256 revision 5", ["", "owner", "256", "--force-R5"]),
    ("aes 256 clear metadata", ["", "owner", "256", "--cleartext-metadata"]),
]


class QpdfTestCase(ConversionTestCase):
    """plain.pdf in the test's directory and the conversion of its classic
    rewrite by qpdf (self.reference)."""

    def setUp(self):
        super().setUp()
        self.qpdf = require_tool(self, "qpdf", "qpdf")
        self.write("plain.pdf", plain_document())
        self.qpdf_run(["--object-streams=disable", "plain.pdf", "reference.pdf"])
        reference = self.run_skrivel("-stdout", "reference.pdf")
        self.assertEqual(reference.status, 0)
        self.reference = reference.stdout

    def qpdf_run(self, args):
        done = subprocess.run([self.qpdf] + args, cwd=self.dir, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)
        # 3: warnings only
        self.assertIn(done.returncode, (0, 3), done.stderr)

    def encrypt(self, name, spec, object_streams="disable", source="plain.pdf"):
        self.qpdf_run(["--allow-weak-crypto", "--object-streams=" + object_streams, "--encrypt"] +
                      spec + ["--", source, name])


class DecryptTest(QpdfTestCase):
    OPTIONS = ("-decrypt", "-stdout")

    def test_empty_user_password_converts_as_the_unencrypted_document(self):
        self.assertIn(b"Line 399 of a document with a secret (and strings)", self.reference)
        for label, spec in ENCRYPTIONS:
            with self.subTest(label):
                self.encrypt("enc.pdf", spec)
                done = self.run_skrivel("-decrypt", "-stdout", "enc.pdf")
                self.assertEqual(done.status, 0, done.stderr)
                self.assertEqual(done.stdout, self.reference)
                self.assertNotIn(b"encrypted", done.stderr)

    def test_an_empty_owner_password_opens_aes_256(self):
        # Only the owner password is empty: the file key comes from it (its
        # hash covers U as well).
        for label, spec in (("revision 6", ["secret", "", "256", "--allow-insecure"]),
                            ("revision 5", ["secret", "", "256", "--force-R5",
                                            "--allow-insecure"])):
            with self.subTest(label):
                self.encrypt("enc.pdf", spec)
                done = self.run_skrivel("-decrypt", "-stdout", "enc.pdf")
                self.assertEqual(done.status, 0, done.stderr)
                self.assertEqual(done.stdout, self.reference)

    def test_without_the_option_the_refusal_stays(self):
        self.encrypt("enc.pdf", ["", "owner", "128", "--use-aes=y"])
        done = self.run_skrivel("-stdout", "enc.pdf")
        self.assertEqual(done.status, 1)
        self.assertTrue(done.stderr.endswith(REFUSAL + UNREADABLE), done.stderr)
        self.assertEqual(done.stdout, b"")

    def test_a_user_password_is_refused_with_the_reason(self):
        for label, spec in (("rc4", ["secret", "owner", "128", "--use-aes=n"]),
                            ("aes 256", ["secret", "owner", "256"])):
            with self.subTest(label):
                self.encrypt("enc.pdf", spec)
                done = self.run_skrivel("-decrypt", "-stdout", "enc.pdf")
                self.assertEqual(done.status, 1)
                self.assertTrue(done.stderr.endswith(REFUSAL + NEEDS_PASSWORD + UNREADABLE),
                                done.stderr)


class EncryptedObjectStreamTest(QpdfTestCase):
    """With "-xrefstreams" as well: the cross-reference stream is read in the
    clear, the object streams are decrypted as streams and their objects not
    again."""

    OPTIONS = ("-decrypt", "-xrefstreams", "-stdout")

    def has_object_streams(self, name):
        self.assertIn(b"/ObjStm", self.read(name))
        self.assertIn(b"/XRef", self.read(name))

    def test_object_streams_convert_as_the_unencrypted_document(self):
        # The link's string is decrypted with its object stream, not again.
        self.assertIn(LINK_URI, self.reference)
        for label, spec in ENCRYPTIONS:
            with self.subTest(label):
                self.encrypt("enc.pdf", spec, object_streams="generate")
                self.has_object_streams("enc.pdf")
                done = self.run_skrivel(*self.OPTIONS, "enc.pdf")
                self.assertEqual(done.status, 0, done.stderr)
                self.assertEqual(done.stdout, self.reference)
        # Encryption alone keeps the object streams of its input.
        with self.subTest("object streams kept"):
            self.qpdf_run(["--object-streams=generate", "plain.pdf", "modern.pdf"])
            self.qpdf_run(["--encrypt", "", "owner", "256", "--", "modern.pdf", "enc.pdf"])
            self.has_object_streams("enc.pdf")
            done = self.run_skrivel(*self.OPTIONS, "enc.pdf")
            self.assertEqual(done.status, 0, done.stderr)
            self.assertEqual(done.stdout, self.reference)

    def test_without_decrypt_the_refusal_stays(self):
        self.encrypt("enc.pdf", ["", "owner", "256"], object_streams="generate")
        data = self.read("enc.pdf")
        tail = data.rindex(b"startxref")
        self.write("broken.pdf", data[:tail] + b"startxref\n1\n%%EOF\n")
        for name in ("enc.pdf", "broken.pdf"):
            with self.subTest(name):
                done = self.run_skrivel("-xrefstreams", "-stdout", name)
                self.assertEqual(done.status, 1)
                self.assertTrue(done.stderr.endswith(REFUSAL + UNREADABLE), done.stderr)
                # The object streams are not decoded without the key.
                self.assertNotIn(b"object stream", done.stderr)
                self.assertNotIn(b"flate", done.stderr)
                self.assertEqual(done.stdout, b"")

    def test_a_damaged_file_is_rebuilt_once_its_key_is_known(self):
        for label, spec in (("rc4 128", ["", "owner", "128", "--use-aes=n"]),
                            ("aes 128", ["", "owner", "128", "--use-aes=y"]),
                            ("aes 256", ["", "owner", "256"])):
            with self.subTest(label):
                self.encrypt("enc.pdf", spec, object_streams="generate")
                data = self.read("enc.pdf")
                tail = data.rindex(b"startxref")
                self.write("broken.pdf", data[:tail] + b"startxref\n1\n%%EOF\n")
                done = self.run_skrivel(*self.OPTIONS, "broken.pdf")
                self.assertEqual(done.status, 0, done.stderr)
                self.assertEqual(done.stdout, self.reference)
                self.assertIn(b"Error (0): PDF file is damaged - attempting to reconstruct xref "
                              b"table...\n", done.stderr)
                self.assertNotIn(b"object stream", done.stderr)


def encrypt_in_object_stream():
    """A document whose Encrypt dictionary (object 8) lies in its object
    stream, with the rest of its objects."""
    b = PdfBuilder(version="1.5")
    b.next_num = 9
    contents = b.stream(b"BT /F1 12 Tf 72 720 Td (x) Tj ET", ref=Ref(5))
    stm = object_stream(b, [
        (1, {"Type": "Catalog", "Pages": Ref(2)}),
        (2, {"Type": "Pages", "Kids": [Ref(3)], "Count": 1}),
        (3, {"Type": "Page", "Parent": Ref(2), "Contents": contents,
             "Resources": {"Font": {"F1": Ref(4)}}}),
        (4, {"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica"}),
        (8, {"Filter": "Standard", "V": 2, "R": 3, "Length": 128, "O": O32, "U": U32, "P": -4})],
        ref=Ref(6))
    entries = compressed_entries(stm, [1, 2, 3, 4, 8])
    entries.update(direct_entries(b))
    xref_stream(b, entries, size=9, root=Ref(1), ref=Ref(7),
                extra={"Encrypt": Ref(8), "ID": [b"0123456789abcdef", b"0123456789abcdef"]})
    return b.data()


class EncryptInObjectStreamTest(ConversionTestCase):
    OPTIONS = ("-xrefstreams", "-stdout")

    def test_is_refused(self):
        # Such a dictionary is never read: in a real file its object stream
        # is encrypted with the key it gives.
        inside = b"Error: * Encryption dictionary not understood: it lies inside an object stream\n"
        for options, reason in ((("-xrefstreams",), b""), (("-xrefstreams", "-decrypt"), inside)):
            with self.subTest(" ".join(options)):
                self.write("doc.pdf", encrypt_in_object_stream())
                done = self.run_skrivel(*options, "-stdout", "doc.pdf")
                self.assertEqual(done.status, 1)
                self.assertTrue(done.stderr.endswith(REFUSAL + reason + UNREADABLE), done.stderr)


def document_with_encrypt(encrypt):
    """A one-page document whose trailer names encrypt (written as object 9)."""
    b = PdfBuilder()
    pages = b.reserve()
    font = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica"})
    contents = b.stream(b"BT /F1 12 Tf 72 720 Td (x) Tj ET")
    page = b.obj({"Type": "Page", "Parent": pages, "Contents": contents,
                  "Resources": {"Font": {"F1": font}}})
    b.obj({"Type": "Pages", "Kids": [page], "Count": 1}, ref=pages)
    root = b.obj({"Type": "Catalog", "Pages": pages})
    enc = b.obj(encrypt)
    b.finish(root, trailer={"Encrypt": enc, "ID": [b"0123456789abcdef", b"0123456789abcdef"]})
    return b.data()


O32 = b"o" * 32
U32 = b"u" * 32
DAMAGED = [
    ("not the standard handler", {"Filter": "Other", "V": 1, "R": 2, "O": O32, "U": U32, "P": -4},
     b"not the standard security handler"),
    ("unknown V", {"Filter": "Standard", "V": 7, "R": 2, "O": O32, "U": U32, "P": -4},
     b"an unknown algorithm (V)"),
    ("unknown R", {"Filter": "Standard", "V": 2, "R": 9, "O": O32, "U": U32, "P": -4},
     b"an unknown revision"),
    ("wrong Length", {"Filter": "Standard", "V": 2, "R": 3, "Length": 12, "O": O32, "U": U32, "P": -4},
     b"a key length outside 40 to 128 bits"),
    ("short O", {"Filter": "Standard", "V": 2, "R": 3, "O": b"o" * 5, "U": U32, "P": -4},
     b"the O or U entry is too short"),
    ("short U of revision 6", {"Filter": "Standard", "V": 5, "R": 6, "O": b"o" * 48, "U": U32,
                               "P": -4}, b"the O or U entry is too short"),
    ("missing OE", {"Filter": "Standard", "V": 5, "R": 6, "O": b"o" * 48, "U": b"u" * 48, "P": -4},
     b"the OE or UE entry is too short"),
    ("unknown CFM", {"Filter": "Standard", "V": 4, "R": 4, "O": O32, "U": U32, "P": -4,
                     "CF": {"StdCF": {"CFM": "Foo"}}, "StmF": "StdCF", "StrF": "StdCF"},
     b"an unknown crypt filter method"),
    ("StmF not in CF", {"Filter": "Standard", "V": 4, "R": 4, "O": O32, "U": U32, "P": -4,
                        "StmF": "Missing"}, b"a crypt filter that CF does not define"),
    ("wrong password data", {"Filter": "Standard", "V": 2, "R": 3, "Length": 128, "O": O32,
                             "U": U32, "P": -4}, None),
]


PADDING = bytes.fromhex("28bf4e5e4e758a4164004e56fffa01082e2e00b6d0683e802f0ca9fe6453697a")


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


def rc4_rounds(key, data, rounds):
    for r in rounds:
        data = rc4(bytes(b ^ r for b in key), data)
    return data


def revision_3_key(user_padded, owner, perms, doc_id, n=16, metadata_in_clear=False):
    """The file key of revisions 3 and 4 for a padded user password."""
    key = hashlib.md5(user_padded + owner + perms.to_bytes(4, "little", signed=True) + doc_id +
                      (b"\xff" * 4 if metadata_in_clear else b"")).digest()
    for _ in range(50):
        key = hashlib.md5(key[:n]).digest()
    return key[:n]


def rc4_object_key(key, num):
    return hashlib.md5(key + num.to_bytes(3, "little") + b"\0\0").digest()[:16]


CRYPT_FILTER_CASES = [
    # label, Encrypt entries, whether the content stream and the link's URI
    # string are encrypted, and the content stream's own entries
    ("streams and strings", {"StmF": "StdCF", "StrF": "StdCF"}, True, True, {}),
    ("Identity strings", {"StmF": "StdCF", "StrF": "Identity"}, True, False, {}),
    ("Identity streams", {"StmF": "Identity", "StrF": "StdCF"}, False, True, {}),
    ("no StmF or StrF", {}, False, False, {}),
    ("a stream's own Crypt filter, Identity", {"StmF": "StdCF", "StrF": "StdCF"}, False, True,
     {"Filter": ["Crypt"], "DecodeParms": [{"Name": "Identity"}]}),
    ("a stream's own Crypt filter, unnamed", {"StmF": "StdCF", "StrF": "StdCF"}, False, True,
     {"Filter": "Crypt"}),
    ("a stream's own Crypt filter, StdCF", {"StmF": "Identity", "StrF": "StdCF"}, True, True,
     {"Filter": ["Crypt"], "DecodeParms": [{"Name": "StdCF"}]}),
    # A page's content typed as Metadata shows which streams are left alone.
    ("Metadata encrypted", {"StmF": "StdCF", "StrF": "StdCF"}, True, True, {"Type": "Metadata"}),
    ("Metadata in the clear", {"StmF": "StdCF", "StrF": "StdCF", "EncryptMetadata": False},
     False, True, {"Type": "Metadata"}),
    ("other streams with Metadata in the clear",
     {"StmF": "StdCF", "StrF": "StdCF", "EncryptMetadata": False}, True, True, {}),
    ("a stream typed XRef", {"StmF": "StdCF", "StrF": "StdCF"}, False, True, {"Type": "XRef"}),
]


def crypt_filter_document(entries, stream_encrypted, string_encrypted, stream_entries,
                          doc_id=b"0123456789abcdef"):
    """A revision 4 document of RC4 crypt filter StdCF, empty user password,
    with a page of text and a link to a URI, each encrypted or not."""
    perms, owner = -4, b"o" * 32
    key = revision_3_key(PADDING, owner, perms, doc_id,
                         metadata_in_clear=entries.get("EncryptMetadata") is False)
    user = rc4_rounds(key, hashlib.md5(PADDING + doc_id).digest(), range(20)) + b"\0" * 16
    b = PdfBuilder(version="1.5")
    pages, contents, link = b.reserve(), b.reserve(), b.reserve()
    font = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica"})
    text = b"BT /F1 12 Tf 72 720 Td (Filtered text) Tj ET"
    if stream_encrypted:
        text = rc4(rc4_object_key(key, contents.num), text)
    b.stream(text, ref=contents, **stream_entries)
    uri = b"http://example.org/filtered"
    if string_encrypted:
        uri = rc4(rc4_object_key(key, link.num), uri)
    b.obj({"Type": "Annot", "Subtype": "Link", "Rect": [72, 700, 300, 730],
           "A": {"S": "URI", "URI": uri}}, ref=link)
    page = b.obj({"Type": "Page", "Parent": pages, "Contents": contents, "Annots": [link],
                  "MediaBox": [0, 0, 612, 792], "Resources": {"Font": {"F1": font}}})
    b.obj({"Type": "Pages", "Kids": [page], "Count": 1}, ref=pages)
    root = b.obj({"Type": "Catalog", "Pages": pages})
    encrypt = {"Filter": "Standard", "V": 4, "R": 4, "Length": 128, "O": owner, "U": user,
               "P": perms, "CF": {"StdCF": {"CFM": "V2", "Length": 16}}}
    encrypt.update(entries)
    enc = b.obj(encrypt)
    b.finish(root, trailer={"Encrypt": enc, "ID": [doc_id, doc_id]})
    return b.data()


class CryptFilterTest(ConversionTestCase):
    OPTIONS = ("-decrypt", "-stdout")

    def test_each_choice_of_crypt_filter(self):
        for label, entries, stream_encrypted, string_encrypted, stream_entries in CRYPT_FILTER_CASES:
            with self.subTest(label):
                done = self.convert(crypt_filter_document(entries, stream_encrypted,
                                                          string_encrypted, stream_entries))
                self.assertEqual(done.status, 0, done.stderr)
                self.assertIn(b"Filtered text", done.stdout)
                self.assertIn(b"http://example.org/filtered", done.stdout)

    def test_the_whole_first_id_element_makes_the_key(self):
        for length in (0, 16, 64, 65, 200):
            with self.subTest(length):
                data = crypt_filter_document({"StmF": "StdCF", "StrF": "StdCF"}, True, True, {},
                                             doc_id=bytes(range(length)))
                done = self.convert(data)
                self.assertEqual(done.status, 0, done.stderr)
                self.assertIn(b"Filtered text", done.stdout)


def owner_only_document(text):
    """A revision 3, 128-bit RC4 document whose user password is "secret"
    and whose owner password is empty, written the way the format describes
    (a producer that does not put the user password in place of an empty
    owner password): only the owner password opens it."""
    n, perms, doc_id = 16, -4, b"0123456789abcdef"
    digest = hashlib.md5(PADDING).digest()
    for _ in range(50):
        digest = hashlib.md5(digest).digest()
    user_padded = (b"secret" + PADDING)[:32]
    owner = rc4_rounds(digest[:n], user_padded, range(20))
    key = revision_3_key(user_padded, owner, perms, doc_id, n)
    user = rc4_rounds(key, hashlib.md5(PADDING + doc_id).digest(), range(20)) + b"\0" * 16

    b = PdfBuilder(version="1.4")
    pages = b.reserve()
    font = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica"})
    contents_ref = b.reserve()
    b.stream(rc4(rc4_object_key(key, contents_ref.num), b"BT /F1 12 Tf 72 720 Td (" + text + b") Tj ET"), ref=contents_ref)
    page = b.obj({"Type": "Page", "Parent": pages, "Contents": contents_ref,
                  "Resources": {"Font": {"F1": font}}})
    b.obj({"Type": "Pages", "Kids": [page], "Count": 1}, ref=pages)
    root = b.obj({"Type": "Catalog", "Pages": pages})
    enc = b.obj({"Filter": "Standard", "V": 2, "R": 3, "Length": 128, "O": owner, "U": user,
                 "P": perms})
    b.finish(root, trailer={"Encrypt": enc, "ID": [doc_id, doc_id]})
    return b.data()


class OwnerPasswordTest(ConversionTestCase):
    OPTIONS = ("-decrypt", "-stdout")

    def test_an_empty_owner_password_recovers_the_user_password(self):
        done = self.convert(owner_only_document(b"Opened by its owner"))
        self.assertEqual(done.status, 0, done.stderr)
        self.assertIn(b"Opened by its owner", done.stdout)


class DamagedEncryptTest(ConversionTestCase):
    OPTIONS = ("-decrypt", "-stdout")

    def test_each_damage_is_reported_and_refused(self):
        for label, encrypt, reason in DAMAGED:
            with self.subTest(label):
                done = self.convert(document_with_encrypt(encrypt))
                self.assertEqual(done.status, 1)
                line = (b"Error: * Encryption dictionary not understood: " + reason + b"\n"
                        if reason else NEEDS_PASSWORD)
                self.assertEqual(done.stderr, REFUSAL + line + UNREADABLE)

    def test_an_encrypt_entry_that_is_not_a_dictionary(self):
        done = self.convert(document_with_encrypt(5))
        self.assertEqual(done.status, 1)
        self.assertEqual(done.stderr, REFUSAL + b"Error: * Encryption dictionary not understood: "
                         b"the Encrypt entry is not a dictionary\n" + UNREADABLE)


if __name__ == "__main__":
    unittest.main()
