// The standard security handler of encrypted documents, for the documents
// that every reader opens without asking: those whose user password is
// empty. From the trailer's Encrypt dictionary and the first element of its
// ID it derives the file key (checking the empty password as the user
// password, and failing that as the owner password, from which the user
// password is then recovered), and from the file key the key of each object.
//
// Revisions 2 to 4 use RC4 of 40 to 128 bits or AES-128 (crypt filters V2
// and AESV2) with a per-object key made from the file key, the object number
// and generation; revisions 5 and 6 use AES-256 (AESV3) with the file key
// itself. AES data carries its 16-byte initialisation vector in front and
// PKCS #5 padding at the end. Permission flags are not enforced.
//
// open() reports why a document cannot be opened and gives null; a handler
// owns nothing but its keys. The strings and streams of an object are
// decrypted by the parser that loads it, through decryptString() and
// decryptStream().
#pragma once

#include <cstdint>

class ByteString;
class PdfDict;
class PdfObject;
class Stream;

class SecurityHandler {
public:
    enum class Cipher { None, Rc4, Aes128, Aes256 };

    // encrypt: the resolved Encrypt dictionary; trailer: the trailer
    // dictionary (for ID). Null when the document cannot be opened without a
    // password or its dictionary is not understood; why then holds a
    // sentence saying which, for the user.
    static SecurityHandler* open(const PdfObject* encrypt, const PdfObject* trailer, char* why,
                                 int whySize);

    // In place: the string of object num, generation gen.
    void decryptString(ByteString* text, int num, int gen) const;
    // Wraps the raw data of a stream object (whose dictionary is dict) in
    // its decryption, taking over data; returns data itself when the stream
    // is not encrypted (Metadata left in the clear, an Identity crypt filter).
    Stream* decryptStream(Stream* data, const PdfObject* dict, int num, int gen) const;

    Cipher stringCipher() const { return strings; }
    Cipher streamCipher() const { return streams; }
    // AES data of length bytes (IV in front, padded) decrypted in place with
    // the n-byte key k; the length of the plain data, now at bytes.
    static int decryptAesInPlace(uint8_t* bytes, int length, const uint8_t* k, int n);

    // The file key, for tests.
    const uint8_t* fileKey() const { return key; }
    int fileKeyLength() const { return keyLength; }

    // The key of an object: the file key for AES-256, otherwise the first
    // file key + 5 bytes (at most 16) of the MD5 of the file key, the low
    // three bytes of num, the low two of gen and, for AES, "sAlT". Writes at
    // most 32 bytes and returns the length.
    int objectKey(Cipher cipher, int num, int gen, uint8_t out[32]) const;

private:
    SecurityHandler() = default;

    Cipher cipherForStream(const PdfObject* dict) const;

    Cipher strings = Cipher::None;
    Cipher streams = Cipher::None;
    bool encryptMetadata = true;
    // The crypt filters named in the document that a stream may ask for by
    // its own Crypt filter; only their ciphers are kept.
    struct NamedFilter {
        char name[32];
        Cipher cipher;
    };
    NamedFilter namedFilters[8];
    int namedFilterCount = 0;
    uint8_t key[32] = {0};
    int keyLength = 0;

    friend class SecurityHandlerSetup;
};
