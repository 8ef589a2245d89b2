#include "pdf/SecurityHandler.h"

#include "base/ByteString.h"
#include "crypto/Aes.h"
#include "crypto/Md5.h"
#include "crypto/Rc4.h"
#include "crypto/Sha256.h"
#include "crypto/Sha512.h"
#include "pdf/PdfArray.h"
#include "pdf/PdfDict.h"
#include "pdf/PdfObject.h"
#include "stream/DecryptStream.h"

#include <cstdio>
#include <cstring>
#include <string>

// What open() read from the Encrypt dictionary and the trailer, and the key
// derivations that turn it into a file key.
class SecurityHandlerSetup {
public:
    int version = 0;        // V
    int revision = 0;       // R
    int lengthBits = 40;    // Length
    uint8_t owner[48];      // O
    int ownerLength = 0;
    uint8_t user[48];       // U
    int userLength = 0;
    uint8_t ownerKey[32];   // OE
    int ownerKeyLength = 0;
    uint8_t userKey[32];    // UE
    int userKeyLength = 0;
    int32_t permissions = 0; // P
    std::string id;          // the first element of ID
    bool metadataInClear = false;

    const char* read(SecurityHandler& h, const PdfObject* encrypt, const PdfObject* trailer);
    bool deriveFileKey(SecurityHandler& h);

private:
    void readFirstId(const PdfObject* trailer);
    const char* readAlgorithm(SecurityHandler& h, const PdfObject* encrypt);
    const char* readPasswordEntries(const PdfObject* encrypt);
    const char* readCryptFilters(SecurityHandler& h, const PdfObject* encrypt);
    bool tryUserPassword(const uint8_t* password, int passwordLength, uint8_t* fileKey, int n);
    void legacyKey(const uint8_t* password, int passwordLength, uint8_t* fileKey, int n);
    void legacyOwnerToUser(uint8_t userPassword[32], int n);
    bool deriveAes256Key(SecurityHandler& h);
    void hardenedHash(const uint8_t* password, int passwordLength, const uint8_t* salt,
                      const uint8_t* userData, int userDataLength, uint8_t out[32]);
};

namespace {

// The 32 bytes that pad a password (and stand for an empty one).
const uint8_t passwordPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                     0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                     0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// A string entry of dict, at most capacity bytes; its length, or -1 when the
// entry is not a string.
int readStringEntry(const PdfObject* dict, const char* key, uint8_t* out, int capacity) {
    PdfObject value;
    dict->dictLookup(key, &value);
    int length = -1;
    if (value.isString()) {
        ByteString* s = value.stringValue();
        length = s->getLength() < capacity ? s->getLength() : capacity;
        memcpy(out, s->cString(), static_cast<size_t>(length));
    }
    return length;
}

bool readNameEntry(const PdfObject* dict, const char* key, char* out, size_t capacity) {
    PdfObject value;
    dict->dictLookup(key, &value);
    bool found = value.isName() && strlen(value.nameText()) < capacity;
    if (found)
        strcpy(out, value.nameText());
    return found;
}

SecurityHandler::Cipher cipherOfMethod(const char* method) {
    if (strcmp(method, "V2") == 0)
        return SecurityHandler::Cipher::Rc4;
    if (strcmp(method, "AESV2") == 0)
        return SecurityHandler::Cipher::Aes128;
    if (strcmp(method, "AESV3") == 0)
        return SecurityHandler::Cipher::Aes256;
    return SecurityHandler::Cipher::None;
}

} // namespace

const char* SecurityHandlerSetup::read(SecurityHandler& h, const PdfObject* encrypt,
                                       const PdfObject* trailer) {
    if (!encrypt->isDict())
        return "the Encrypt entry is not a dictionary";
    char filter[32];
    if (!readNameEntry(encrypt, "Filter", filter, sizeof filter) || strcmp(filter, "Standard") != 0)
        return "not the standard security handler";
    const PdfDict* entries = encrypt->dictValue();
    version = entries->intValue("V", 0);
    revision = entries->intValue("R", 0);
    lengthBits = entries->intValue("Length", 40);
    permissions = entries->intValue("P", 0);
    PdfObject metadata;
    encrypt->dictLookup("EncryptMetadata", &metadata);
    h.encryptMetadata = !(metadata.isBool() && !metadata.boolValue());
    metadataInClear = !h.encryptMetadata;
    readFirstId(trailer);
    const char* problem = readAlgorithm(h, encrypt);
    return problem ? problem : readPasswordEntries(encrypt);
}

// A missing ID counts as an empty first element.
void SecurityHandlerSetup::readFirstId(const PdfObject* trailer) {
    id.clear();
    if (!trailer->isDict())
        return;
    PdfObject ids, first;
    trailer->dictLookup("ID", &ids);
    if (ids.isArray() && ids.arrayCount() > 0 && ids.arrayItem(0, &first)->isString()) {
        ByteString* s = first.stringValue();
        id.assign(s->cString(), static_cast<size_t>(s->getLength()));
    }
}

// V chooses the algorithm, R the revision of the password checks; they come
// in fixed pairs.
const char* SecurityHandlerSetup::readAlgorithm(SecurityHandler& h, const PdfObject* encrypt) {
    switch (version) {
    case 1:
    case 2:
        if (revision < 2 || revision > 3)
            return "an unknown revision";
        if (version == 1)
            lengthBits = 40;
        if (lengthBits < 40 || lengthBits > 128 || lengthBits % 8 != 0)
            return "a key length outside 40 to 128 bits";
        h.strings = h.streams = SecurityHandler::Cipher::Rc4;
        return nullptr;
    case 4:
        if (revision != 4)
            return "an unknown revision";
        if (lengthBits < 40 || lengthBits > 128 || lengthBits % 8 != 0)
            lengthBits = 128;
        return readCryptFilters(h, encrypt);
    case 5:
        if (revision != 5 && revision != 6)
            return "an unknown revision";
        lengthBits = 256;
        return readCryptFilters(h, encrypt);
    default:
        return "an unknown algorithm (V)";
    }
}

// O and U hold 32 bytes up to revision 4 and 48 from revision 5 on, which
// also needs the encrypted file keys OE and UE.
const char* SecurityHandlerSetup::readPasswordEntries(const PdfObject* encrypt) {
    ownerLength = readStringEntry(encrypt, "O", owner, sizeof owner);
    userLength = readStringEntry(encrypt, "U", user, sizeof user);
    bool modern = revision >= 5;
    int needed = modern ? 48 : 32;
    if (ownerLength < needed || userLength < needed)
        return "the O or U entry is too short";
    if (modern) {
        ownerKeyLength = readStringEntry(encrypt, "OE", ownerKey, sizeof ownerKey);
        userKeyLength = readStringEntry(encrypt, "UE", userKey, sizeof userKey);
        if (ownerKeyLength < 32 || userKeyLength < 32)
            return "the OE or UE entry is too short";
    }
    return nullptr;
}

// Crypt filters: CF names each filter's method; StmF and StrF choose the
// ones for streams and strings (Identity, the default, leaves data as it is).
const char* SecurityHandlerSetup::readCryptFilters(SecurityHandler& h, const PdfObject* encrypt) {
    PdfObject filters;
    encrypt->dictLookup("CF", &filters);
    h.namedFilterCount = 0;
    if (filters.isDict()) {
        for (int i = 0; i < filters.dictCount() && h.namedFilterCount < 8; ++i) {
            const char* name = filters.dictKeyAt(i);
            PdfObject entry;
            filters.dictValueAt(i, &entry);
            char method[32] = "None";
            if (entry.isDict())
                readNameEntry(&entry, "CFM", method, sizeof method);
            SecurityHandler::Cipher cipher = cipherOfMethod(method);
            if (cipher == SecurityHandler::Cipher::None && strcmp(method, "None") != 0)
                return "an unknown crypt filter method";
            if (strlen(name) >= sizeof h.namedFilters[0].name)
                continue;
            SecurityHandler::NamedFilter& f = h.namedFilters[h.namedFilterCount++];
            strcpy(f.name, name);
            f.cipher = cipher;
        }
    }

    const char* keys[2] = {"StmF", "StrF"};
    SecurityHandler::Cipher* targets[2] = {&h.streams, &h.strings};
    for (int k = 0; k < 2; ++k) {
        char name[32] = "Identity";
        readNameEntry(encrypt, keys[k], name, sizeof name);
        *targets[k] = SecurityHandler::Cipher::None;
        if (strcmp(name, "Identity") == 0)
            continue;
        bool found = false;
        for (int i = 0; i < h.namedFilterCount; ++i)
            if (strcmp(h.namedFilters[i].name, name) == 0) {
                *targets[k] = h.namedFilters[i].cipher;
                found = true;
            }
        if (!found)
            return "a crypt filter that CF does not define";
    }
    bool aes256 = h.streams == SecurityHandler::Cipher::Aes256 || h.strings == SecurityHandler::Cipher::Aes256;
    if ((version == 5) != aes256 && (h.streams != SecurityHandler::Cipher::None ||
                                     h.strings != SecurityHandler::Cipher::None))
        return "a crypt filter method that does not fit the algorithm";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Revisions 2 to 4.

// The file key from a password: MD5 of the padded password, O, P (four bytes,
// low first), the first ID element and, from revision 4 when metadata stays
// in the clear, four bytes 0xFF; from revision 3 on the first n bytes are
// hashed again fifty times.
void SecurityHandlerSetup::legacyKey(const uint8_t* password, int passwordLength, uint8_t* fileKey,
                                     int n) {
    uint8_t padded[32];
    int take = passwordLength < 32 ? passwordLength : 32;
    memcpy(padded, password, static_cast<size_t>(take));
    memcpy(padded + take, passwordPadding, static_cast<size_t>(32 - take));
    Md5 md5;
    md5.update(padded, 32);
    md5.update(owner, 32);
    uint8_t p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(static_cast<uint32_t>(permissions) >> (8 * i));
    md5.update(p, 4);
    md5.update(reinterpret_cast<const uint8_t*>(id.data()), id.size());
    if (revision >= 4 && metadataInClear) {
        static const uint8_t allOnes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        md5.update(allOnes, 4);
    }
    uint8_t digest[16];
    md5.finish(digest);
    if (revision >= 3)
        for (int i = 0; i < 50; ++i)
            Md5::digest(digest, static_cast<size_t>(n), digest);
    memcpy(fileKey, digest, static_cast<size_t>(n));
}

// Revision 2 compares U with the padding encrypted by the key; from
// revision 3 on, the first 16 bytes of U are the MD5 of the padding and the
// ID, encrypted twenty times with the key XORed by the round number.
bool SecurityHandlerSetup::tryUserPassword(const uint8_t* password, int passwordLength,
                                           uint8_t* fileKey, int n) {
    legacyKey(password, passwordLength, fileKey, n);
    uint8_t check[32];
    if (revision == 2) {
        memcpy(check, passwordPadding, 32);
        Rc4(fileKey, static_cast<size_t>(n)).apply(check, 32);
        return memcmp(check, user, 32) == 0;
    }
    Md5 md5;
    md5.update(passwordPadding, 32);
    md5.update(reinterpret_cast<const uint8_t*>(id.data()), id.size());
    md5.finish(check);
    uint8_t roundKey[16];
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < n; ++i)
            roundKey[i] = static_cast<uint8_t>(fileKey[i] ^ round);
        Rc4(roundKey, static_cast<size_t>(n)).apply(check, 16);
    }
    return memcmp(check, user, 16) == 0;
}

// With the empty password as the owner password, O decrypts to the padded
// user password.
void SecurityHandlerSetup::legacyOwnerToUser(uint8_t userPassword[32], int n) {
    uint8_t digest[16];
    Md5::digest(passwordPadding, 32, digest);
    if (revision >= 3)
        for (int i = 0; i < 50; ++i)
            Md5::digest(digest, 16, digest);
    memcpy(userPassword, owner, 32);
    if (revision == 2) {
        Rc4(digest, static_cast<size_t>(n)).apply(userPassword, 32);
        return;
    }
    uint8_t roundKey[16];
    for (int round = 19; round >= 0; --round) {
        for (int i = 0; i < n; ++i)
            roundKey[i] = static_cast<uint8_t>(digest[i] ^ round);
        Rc4(roundKey, static_cast<size_t>(n)).apply(userPassword, 32);
    }
}

// ---------------------------------------------------------------------------
// Revisions 5 and 6: U and O hold a 32-byte hash, an 8-byte validation salt
// and an 8-byte key salt; UE and OE hold the file key encrypted with the
// hash of the password and the key salt.

// Revision 6 hardens the plain SHA-256 of revision 5: at least 64 rounds of
// AES-128 encryption of 64 copies of password, hash and user data, each
// followed by SHA-256, -384 or -512 as the first 16 bytes of the result
// choose, until the last byte of the result is no greater than the round
// number minus 32.
void SecurityHandlerSetup::hardenedHash(const uint8_t* password, int passwordLength,
                                        const uint8_t* salt, const uint8_t* userData,
                                        int userDataLength, uint8_t out[32]) {
    Sha256 sha;
    sha.update(password, static_cast<size_t>(passwordLength));
    sha.update(salt, 8);
    sha.update(userData, static_cast<size_t>(userDataLength));
    uint8_t k[64];
    sha.finish(k);
    if (revision == 5) {
        memcpy(out, k, 32);
        return;
    }
    int kLength = 32;
    int pieceLength = passwordLength + 64 + userDataLength;
    uint8_t* block = new uint8_t[static_cast<size_t>(pieceLength) * 64];
    for (int round = 0;; ++round) {
        int piece = passwordLength + kLength + userDataLength;
        for (int copy = 0; copy < 64; ++copy) {
            uint8_t* at = block + static_cast<size_t>(copy) * piece;
            memcpy(at, password, static_cast<size_t>(passwordLength));
            memcpy(at + passwordLength, k, static_cast<size_t>(kLength));
            memcpy(at + passwordLength + kLength, userData, static_cast<size_t>(userDataLength));
        }
        size_t total = static_cast<size_t>(piece) * 64;
        uint8_t iv[16];
        memcpy(iv, k + 16, 16);
        Aes(k, 16).encryptCbc(block, total, iv);
        int sum = 0;
        for (int i = 0; i < 16; ++i)
            sum += block[i];
        switch (sum % 3) {
        case 0:
            Sha256::digest(block, total, k);
            kLength = 32;
            break;
        case 1:
            Sha512::digest(384, block, total, k);
            kLength = 48;
            break;
        default:
            Sha512::digest(512, block, total, k);
            kLength = 64;
            break;
        }
        if (round >= 63 && block[total - 1] <= round - 31)
            break;
    }
    delete[] block;
    memcpy(out, k, 32);
}

bool SecurityHandlerSetup::deriveAes256Key(SecurityHandler& h) {
    const uint8_t* noPassword = passwordPadding; // any address: the length is 0
    uint8_t hash[32];
    // The empty password as the user password, then as the owner password
    // (whose hash also covers the 48 bytes of U).
    for (int asOwner = 0; asOwner < 2; ++asOwner) {
        const uint8_t* entry = asOwner ? owner : user;
        const uint8_t* userData = user; // hashed only for the owner
        int userDataLength = asOwner ? 48 : 0;
        hardenedHash(noPassword, 0, entry + 32, userData, userDataLength, hash);
        if (memcmp(hash, entry, 32) != 0)
            continue;
        hardenedHash(noPassword, 0, entry + 40, userData, userDataLength, hash);
        memcpy(h.key, asOwner ? ownerKey : userKey, 32);
        uint8_t iv[16] = {0};
        Aes(hash, 32).decryptCbc(h.key, 32, iv);
        h.keyLength = 32;
        return true;
    }
    return false;
}

bool SecurityHandlerSetup::deriveFileKey(SecurityHandler& h) {
    if (revision >= 5)
        return deriveAes256Key(h);
    int n = lengthBits / 8;
    if (revision == 2)
        n = 5;
    if (tryUserPassword(passwordPadding, 0, h.key, n)) {
        h.keyLength = n;
        return true;
    }
    uint8_t recovered[32];
    legacyOwnerToUser(recovered, n);
    if (tryUserPassword(recovered, 32, h.key, n)) {
        h.keyLength = n;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------

SecurityHandler* SecurityHandler::open(const PdfObject* encrypt, const PdfObject* trailer, char* why,
                                       int whySize) {
    SecurityHandler* h = new SecurityHandler();
    SecurityHandlerSetup setup;
    const char* problem = setup.read(*h, encrypt, trailer);
    if (problem)
        snprintf(why, static_cast<size_t>(whySize), "Encryption dictionary not understood: %s", problem);
    else if (!setup.deriveFileKey(*h))
        snprintf(why, static_cast<size_t>(whySize),
                 "The document needs a password: only an empty user password is tried");
    else
        return h;
    delete h;
    return nullptr;
}

int SecurityHandler::objectKey(Cipher cipher, int num, int gen, uint8_t out[32]) const {
    if (cipher == Cipher::Aes256) {
        memcpy(out, key, 32);
        return 32;
    }
    Md5 md5;
    md5.update(key, static_cast<size_t>(keyLength));
    uint8_t extra[9] = {static_cast<uint8_t>(num), static_cast<uint8_t>(num >> 8),
                        static_cast<uint8_t>(num >> 16), static_cast<uint8_t>(gen),
                        static_cast<uint8_t>(gen >> 8), 's', 'A', 'l', 'T'};
    md5.update(extra, cipher == Cipher::Aes128 ? 9 : 5);
    uint8_t digest[16];
    md5.finish(digest);
    int n = keyLength + 5 < 16 ? keyLength + 5 : 16;
    memcpy(out, digest, static_cast<size_t>(n));
    return n;
}

void SecurityHandler::decryptString(ByteString* text, int num, int gen) const {
    if (strings == Cipher::None)
        return;
    uint8_t k[32];
    int n = objectKey(strings, num, gen, k);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(text->cString());
    int length = text->getLength();
    if (strings == Cipher::Rc4) {
        Rc4(k, static_cast<size_t>(n)).apply(bytes, static_cast<size_t>(length));
        return;
    }
    int kept = decryptAesInPlace(bytes, length, k, n);
    text->erase(kept, length - kept);
}

// The initialisation vector, then whole blocks; data too short for both
// decrypts to nothing, and a rest shorter than a block is dropped.
int SecurityHandler::decryptAesInPlace(uint8_t* bytes, int length, const uint8_t* k, int n) {
    int blocks = length / 16 - 1;
    if (blocks < 1)
        return 0;
    uint8_t iv[16];
    memcpy(iv, bytes, 16);
    Aes(k, static_cast<size_t>(n)).decryptCbc(bytes + 16, static_cast<size_t>(blocks) * 16, iv);
    int kept = DecryptStream::unpaddedLength(bytes + 16, blocks * 16);
    memmove(bytes, bytes + 16, static_cast<size_t>(kept));
    return kept;
}

// A Metadata stream stays in the clear when EncryptMetadata is false, a
// cross-reference stream always; a stream whose first filter is Crypt names
// its own crypt filter (Identity when it names none it may use).
SecurityHandler::Cipher SecurityHandler::cipherForStream(const PdfObject* dict) const {
    if (!encryptMetadata && dict->isTypedDict("Metadata"))
        return Cipher::None;
    // Cross-reference streams are always in the clear: they are read before
    // any key is known.
    if (dict->isTypedDict("XRef"))
        return Cipher::None;
    PdfObject filter, first;
    dict->dictLookup("Filter", &filter);
    bool crypt = filter.hasName("Crypt") ||
                 (filter.isArray() && filter.arrayCount() > 0 && filter.arrayItem(0, &first)->hasName("Crypt"));
    if (!crypt)
        return streams;
    PdfObject params, name;
    dict->dictLookup("DecodeParms", &params);
    if (params.isArray()) {
        PdfObject element;
        params.arrayItem(0, &element);
        params = std::move(element);
    }
    Cipher chosen = Cipher::None;
    if (params.isDict() && params.dictLookup("Name", &name)->isName())
        for (int i = 0; i < namedFilterCount; ++i)
            if (strcmp(namedFilters[i].name, name.nameText()) == 0)
                chosen = namedFilters[i].cipher;
    return chosen;
}

Stream* SecurityHandler::decryptStream(Stream* data, const PdfObject* dict, int num, int gen) const {
    Cipher cipher = cipherForStream(dict);
    if (cipher == Cipher::None)
        return data;
    uint8_t k[32];
    int n = objectKey(cipher, num, gen, k);
    return new DecryptStream(data, cipher != Cipher::Rc4, k, n);
}
