// The digests against the published vectors: RFC 1321's test suite for MD5,
// the FIPS 180-4 examples (one-block, two-block and the million "a") for the
// SHA-2 family. Each message is also fed in uneven pieces, so that the
// buffering across block boundaries is exercised.
#include "support/HexText.h"
#include "crypto/Md5.h"
#include "crypto/Sha256.h"
#include "crypto/Sha512.h"

#include <gtest/gtest.h>

namespace {

// 56 bytes: with the one padding byte and the 8-byte length this comes to 65, just too much for a
// 64-byte block, so the padding spills into a second one.
const std::string twoBlock256 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// The same edge for 128-byte blocks: 112 bytes, one padding byte and a 16-byte length make 129.
const std::string twoBlock512 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopq"
    "rsmnopqrstnopqrstu";
// Exactly 15625 blocks of 64 bytes, so MD5 and SHA-256 put their padding in a block of its own.
// For 128-byte blocks half a block is left over.
const std::string millionA(1000000, 'a');

// Expected digests in hex. A null sha256 marks a message checked with MD5 only; the other two SHA
// fields are null in those rows as well.
struct DigestCase {
    const char* name;
    std::string message;
    const char* md5;
    const char* sha256;
    const char* sha384;
    const char* sha512;
};

// Must stay below the strings above: objects in one source file are initialized in order of
// definition, and the rows copy those strings.
const DigestCase cases[] = {
    {"empty", "", "d41d8cd98f00b204e9800998ecf8427e",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
     "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b",
     "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b93"
     "1bd47417a81a538327af927da3e"},
    {"abc", "abc", "900150983cd24fb0d6963f7d28e17f72",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
     "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4"
     "423643ce80e2a9ac94fa54ca49f"},
    {"two blocks of 256", twoBlock256, "8215ef0796a20bcaaae116d3876c664a",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
     "3391fdddfc8dc7393707a65b1b4709397cf8b1d162af05abfe8f450de5f36bc6b0455a8520bc4e6f5fe95b1fe3c8452b",
     "204a8fc6dda82f0a0ced7beb8e08a41657c16ef468b228a8279be331a703c33596fd15c13b1b07f9aa1d3bea57789ca031ad8"
     "5c7a71dd70354ec631238ca3445"},
    {"two blocks of 512", twoBlock512, "03dd8807a93175fb062dfb55dc7d359c",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1",
     "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039",
     "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d32"
     "9eeb6dd26545e96e55b874be909"},
    {"million a", millionA, "7707d6ae4e027c70eea2a935c2296f21",
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
     "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985",
     "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009"
     "c5c2c49aa2e4eadb217ad8cc09b"},
    {"rfc 1321 message digest", "message digest", "f96b697d7cb7938d525a2f31aaf161d0", nullptr, nullptr,
     nullptr},
    {"rfc 1321 digits", "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a", nullptr, nullptr, nullptr},
};

// Feeds message to update in pieces of 1, 2, 3, ... bytes.
template <typename Hash> void feedUnevenly(Hash& hash, const std::string& message) {
    const uint8_t* data = reinterpret_cast<const uint8_t*>(message.data());
    // Pieces grow by one byte, so they end at 1, 3, 6, 10 and so on. The eleventh runs from 55 to
    // 66 and crosses the first 64-byte boundary. In the million-byte message the pieces grow past
    // 1400 bytes, so that one update spans many blocks.
    size_t at = 0, piece = 1;
    // An empty message leads to no update at all; finish() alone must then give the digest of
    // nothing.
    while (at < message.size()) {
        // The last piece is cut to what remains.
        size_t n = std::min(piece++, message.size() - at);
        hash.update(data + at, n);
        at += n;
    }
}

TEST(Digest, PublishedVectors) {
    for (const DigestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t* data = reinterpret_cast<const uint8_t*>(c.message.data());
        // Sized for the longest digest, SHA-512. The shorter ones fill only the front, and toHex()
        // is given their own length.
        uint8_t out[64];
        Md5::digest(data, c.message.size(), out);
        EXPECT_EQ(toHex(out, 16), c.md5);
        Md5 md5;
        feedUnevenly(md5, c.message);
        md5.finish(out);
        EXPECT_EQ(toHex(out, 16), c.md5);
        // Skips the SHA checks, which would otherwise compare with a null pointer.
        if (!c.sha256)
            continue;
        Sha256::digest(data, c.message.size(), out);
        EXPECT_EQ(toHex(out, 32), c.sha256);
        Sha256 sha256;
        feedUnevenly(sha256, c.message);
        sha256.finish(out);
        EXPECT_EQ(toHex(out, 32), c.sha256);
        // The digest width in bits is the first argument. SHA-384 is taken through this one-shot
        // call, SHA-512 below through an object fed in pieces.
        Sha512::digest(384, data, c.message.size(), out);
        EXPECT_EQ(toHex(out, 48), c.sha384);
        Sha512 sha512;
        feedUnevenly(sha512, c.message);
        sha512.finish(out);
        EXPECT_EQ(toHex(out, 64), c.sha512);
    }
}

// finish() must put the object back to its starting state. If anything of the first message stayed
// behind, the second "abc" would hash differently. The value itself is covered by the "abc" row of
// the published vectors.
TEST(Digest, FinishStartsANewMessage) {
    Md5 md5;
    uint8_t first[16], second[16];
    md5.update(reinterpret_cast<const uint8_t*>("abc"), 3);
    md5.finish(first);
    md5.update(reinterpret_cast<const uint8_t*>("abc"), 3);
    md5.finish(second);
    EXPECT_EQ(toHex(first, 16), toHex(second, 16));
}

} // namespace
