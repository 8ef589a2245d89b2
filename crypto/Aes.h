// The AES block cipher (FIPS 197) with 128- and 256-bit keys, and the CBC
// mode on top of it. Encrypted documents decrypt their strings and streams
// with AES-CBC; the hash of the newest security revision also encrypts with
// it. Only whole 16-byte blocks are processed; removing the padding of a
// decrypted message is the caller's affair.
#pragma once

#include <cstddef>
#include <cstdint>

class Aes {
public:
    static constexpr int blockSize = 16;

    // keyLength 16 or 32 bytes; any other length gives a cipher of 16 bytes
    // of the key padded with zeros (callers check lengths first).
    Aes(const uint8_t* key, size_t keyLength);

    void encryptBlock(const uint8_t in[blockSize], uint8_t out[blockSize]) const;
    void decryptBlock(const uint8_t in[blockSize], uint8_t out[blockSize]) const;

    // CBC over length bytes (a multiple of 16; a rest is left as it is), in
    // place; iv is updated to the chaining value for the blocks that follow.
    void encryptCbc(uint8_t* data, size_t length, uint8_t iv[blockSize]) const;
    void decryptCbc(uint8_t* data, size_t length, uint8_t iv[blockSize]) const;

private:
    int rounds;
    uint32_t encryptKeys[60];
    uint32_t decryptKeys[60];
};
