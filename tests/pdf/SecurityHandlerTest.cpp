// AES data as encrypted documents store it: the initialisation vector in
// front, PKCS #5 padding at the end. The cipher text comes from the CBC
// example of NIST SP 800-38A, completed by a padding block that our own
// (vector-checked) cipher encrypts.
#include "crypto/Aes.h"
#include "pdf/SecurityHandler.h"
#include "support/HexText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string key = "2b7e151628aed2a6abf7158809cf4f3c";
const std::string iv = "000102030405060708090a0b0c0d0e0f";
const std::string plain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51";

// IV, then plain + padding of padLength bytes, encrypted.
std::vector<uint8_t> stored(const std::vector<uint8_t>& text, int padLength) {
    std::vector<uint8_t> k = fromHex(key), data = fromHex(iv);
    std::vector<uint8_t> body = text;
    body.insert(body.end(), static_cast<size_t>(padLength), static_cast<uint8_t>(padLength));
    std::vector<uint8_t> chain = fromHex(iv);
    Aes(k.data(), k.size()).encryptCbc(body.data(), body.size(), chain.data());
    data.insert(data.end(), body.begin(), body.end());
    return data;
}

TEST(SecurityHandler, AesDataLosesItsVectorAndPadding) {
    std::vector<uint8_t> k = fromHex(key);
    std::vector<uint8_t> text = fromHex(plain);
    // The first two blocks are the published cipher text.
    std::vector<uint8_t> data = stored(text, 16);
    EXPECT_EQ(memcmp(data.data() + 16,
                     fromHex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2").data(),
                     32),
              0);
    int n = SecurityHandler::decryptAesInPlace(data.data(), static_cast<int>(data.size()), k.data(), 16);
    ASSERT_EQ(n, 32);
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + n), text);
}

TEST(SecurityHandler, AesEdgeLengths) {
    std::vector<uint8_t> k = fromHex(key);
    struct {
        const char* name;
        std::vector<uint8_t> data;
        int expected;
    } cases[] = {
        {"nothing", {}, 0},
        {"vector alone", fromHex(iv), 0},
        {"vector and part of a block", std::vector<uint8_t>(31, 1), 0},
        {"five bytes padded by eleven", stored(std::vector<uint8_t>(5, 'a'), 11), 5},
        // Padding that does not read as padding stays as data.
        {"bad padding kept", stored(std::vector<uint8_t>(16, 'a'), 0), 16},
        {"rest after the blocks dropped", [] {
             std::vector<uint8_t> d = stored(std::vector<uint8_t>(3, 'b'), 13);
             d.push_back(9);
             return d;
         }(), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> data = c.data;
        int length = static_cast<int>(data.size());
        EXPECT_EQ(SecurityHandler::decryptAesInPlace(data.data(), length, k.data(), 16), c.expected);
    }
}

} // namespace
