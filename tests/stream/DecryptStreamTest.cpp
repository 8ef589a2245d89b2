// The decryption of stream data, byte by byte and in blocks, against the
// whole-buffer AES decryption of strings: AES data of every awkward length
// (nothing, the vector alone, a part block, padding that is not padding, a
// rest after the blocks) on both sides of the stream's 4096-byte buffer, and
// RC4 across it.
#include "crypto/Aes.h"
#include "crypto/Rc4.h"
#include "pdf/SecurityHandler.h"
#include "stream/DecryptStream.h"
#include "support/FilterRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const uint8_t key[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                         0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

std::string text(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>('a' + i % 23);
    return s;
}

// A vector, plain padded by pad bytes of value pad (no padding when pad is
// 0), encrypted, and rest raw bytes after the blocks.
std::string aesData(const std::string& plain, int pad, int rest) {
    std::string body = plain + std::string(static_cast<size_t>(pad), static_cast<char>(pad));
    std::string iv = text(16);
    std::string chain = iv;
    Aes(key, 16).encryptCbc(reinterpret_cast<uint8_t*>(&body[0]), body.size() / 16 * 16,
                            reinterpret_cast<uint8_t*>(&chain[0]));
    return iv + body + std::string(static_cast<size_t>(rest), 'z');
}

// What the decryption of strings makes of the same bytes.
std::string asString(std::string data) {
    int n = SecurityHandler::decryptAesInPlace(reinterpret_cast<uint8_t*>(&data[0]),
                                               static_cast<int>(data.size()), key, 16);
    return data.substr(0, static_cast<size_t>(n));
}

FilterRun decrypted(const std::string& data, bool aes) {
    return runFilter(data, [aes](Stream* s) { return new DecryptStream(s, aes, key, 16); });
}

TEST(DecryptStream, AesLengthsAroundTheBuffer) {
    struct Row {
        const char* name;
        std::string data;
    } rows[] = {
        {"nothing", ""},
        {"part of the vector", text(9)},
        {"vector alone", text(16)},
        {"vector and part of a block", text(31)},
        {"one padded block", aesData(text(5), 11, 0)},
        {"full padding block", aesData(text(32), 16, 0)},
        {"no valid padding", aesData(text(48), 0, 0)},
        {"rest after the blocks", aesData(text(40), 8, 7)},
        {"buffer less a block", aesData(text(4080 - 1), 1, 0)},
        {"buffer exactly", aesData(text(4096 - 16), 16, 0)},
        {"padding in the next buffer", aesData(text(4096), 16, 0)},
        {"buffer and a rest", aesData(text(4096 - 3), 3, 5)},
        {"several buffers", aesData(text(3 * 4096 + 7), 9, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FilterRun run = decrypted(row.data, true);
        EXPECT_EQ(run.data, asString(row.data));
        EXPECT_EQ(run.messages, "");
    }
}

TEST(DecryptStream, RestartDecryptsAgain) {
    std::string data = aesData(text(5000), 8, 0);
    FILE* f = fileWithBytes(data);
    Stream* s = new DecryptStream(fileRegion(f, 0, -1), true, key, 16);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        s->restart();
        std::vector<uint8_t> out(6000);
        int n = s->read(out.data(), static_cast<int>(out.size()));
        EXPECT_EQ(std::string(out.begin(), out.begin() + n), text(5000));
    }
    delete s;
    fclose(f);
}

TEST(DecryptStream, Rc4AcrossTheBuffer) {
    std::string plain = text(10000);
    std::string data = plain;
    Rc4(key, 16).apply(reinterpret_cast<uint8_t*>(&data[0]), data.size());
    EXPECT_EQ(decrypted(data, false).data, plain);
}

} // namespace
