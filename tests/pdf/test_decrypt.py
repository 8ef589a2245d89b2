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
stays; a damaged Encrypt dictionary says what is wrong with it.
"""

import hashlib
import subprocess
import unittest

from conversion import ConversionTestCase
from externaltools import require_tool
from pdfwriter import PdfBuilder, simple_pdf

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


def plain_document():
    return simple_pdf([long_page(), b"BT /F2 14 Tf 72 700 Td (Second page) Tj ET"],
                      fonts={"F1": "Helvetica", "F2": "Times-Bold"})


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


class DecryptTest(ConversionTestCase):
    OPTIONS = ("-decrypt", "-stdout")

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

    def encrypt(self, name, spec):
        self.qpdf_run(["--allow-weak-crypto", "--object-streams=disable", "--encrypt"] + spec +
                      ["--", "plain.pdf", name])

    def test_empty_user_password_converts_as_the_unencrypted_document(self):
        self.assertIn(b"Line 399 of a document with a secret (and strings)", self.reference)
        for label, spec in ENCRYPTIONS:
            with self.subTest(label):
                self.encrypt("enc.pdf", spec)
                done = self.run_skrivel("-decrypt", "-stdout", "enc.pdf")
                self.assertEqual(done.status, 0, done.stderr)
                self.assertEqual(done.stdout, self.reference)
                self.assertNotIn(b"encrypted", done.stderr)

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
    key = hashlib.md5(user_padded + owner + perms.to_bytes(4, "little", signed=True) + doc_id).digest()
    for _ in range(50):
        key = hashlib.md5(key[:n]).digest()
    key = key[:n]
    user = rc4_rounds(key, hashlib.md5(PADDING + doc_id).digest(), range(20)) + b"\0" * 16

    b = PdfBuilder(version="1.4")
    pages = b.reserve()
    font = b.obj({"Type": "Font", "Subtype": "Type1", "BaseFont": "Helvetica"})
    contents_ref = b.reserve()
    object_key = hashlib.md5(key + contents_ref.num.to_bytes(3, "little") + b"\0\0").digest()[:16]
    b.stream(rc4(object_key, b"BT /F1 12 Tf 72 720 Td (" + text + b") Tj ET"), ref=contents_ref)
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
