// The decryption of an encrypted document's stream data, below every
// decoding filter of the stream: RC4 over the whole data, or AES-CBC with
// the 16-byte initialisation vector in front of the data and PKCS #5 padding
// at its end. The stream owns the raw data stream it reads; the key is
// copied. A rest shorter than a block at the end of AES data is dropped.
#pragma once

#include "crypto/Aes.h"
#include "crypto/Rc4.h"
#include "stream/FilterStream.h"

#include <cstdint>

class DecryptStream : public FilterStream {
public:
    // aes: AES with a key of keyLength 16 or 32 bytes; otherwise RC4.
    DecryptStream(Stream* data, bool aes, const uint8_t* key, int keyLength);

    StreamType getStreamKind() override { return StreamType::Other; }

    // The length of decrypted AES data of length bytes (a multiple of 16)
    // without its padding; padding that is not valid is kept as data.
    static int unpaddedLength(const uint8_t* data, int length);

protected:
    bool refill() override;
    void resetDecoder() override;

private:
    // Reads up to count bytes of the raw data; fewer only at its end.
    int readData(uint8_t* to, int count);
    bool refillAes();

    static constexpr int bufferSize = 4096;

    bool aes;
    uint8_t key[32];
    int keyLength;
    Rc4 rc4;
    Aes cipher;
    uint8_t iv[16];
    bool started;
    bool finished;
    // AES: one decrypted block is held back until more data shows that it is
    // not the padded last one.
    uint8_t held[16];
    bool holding;
    uint8_t buffer[bufferSize + 16];
};
