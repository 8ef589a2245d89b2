#include "stream/FilterStream.h"
#include "pdf/PdfObject.h"
#include "stream/DecryptStream.h"
#include "stream/FileStream.h"
#include "stream/SubStream.h"
#include "support/ByteFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A decoder that passes its inner stream's bytes on in pieces of the sizes
// given (cycling), so that every way of reading meets piece boundaries in
// other places. Counts its resets; its offset is the index, within the
// current piece, of the byte the reader stands on.
class Pieces final : public FilterStream {
public:
    Pieces(Stream* inner, std::vector<int> sizes, int predictor = 1, int columns = 1,
           int colors = 1)
        : FilterStream(inner), sizes(std::move(sizes)) {
        usePredictor(predictor, columns, colors, 8);
    }
    StreamType getStreamKind() override { return StreamType::Other; }
    int64_t placeInPiece() const { return readerPosition() - piece; }
    bool readsAhead() const { return mayReadAhead(innerStream); }

    int resets = 0;
    int refills = 0;

private:
    bool refill() override {
        ++refills;
        int size = sizes[static_cast<size_t>(turn++) % sizes.size()];
        int got = innerStream->read(piece, size);
        next = piece;
        end = piece + got;
        return got > 0;
    }
    void resetDecoder() override {
        ++resets;
        turn = 0;
    }

    std::vector<int> sizes;
    size_t turn = 0;
    uint8_t piece[16];
};

// The file and the chain over all of it.
struct Chain {
    explicit Chain(const std::string& bytes, std::vector<int> sizes, int predictor = 1,
                   int columns = 1, int colors = 1)
        : file(fileWithBytes(bytes)), stream(new Pieces(fileRegion(file, 0, -1), std::move(sizes),
                                                        predictor, columns, colors)) {
        stream->restart();
    }
    ~Chain() {
        delete stream;
        fclose(file);
    }
    FILE* file;
    Pieces* stream;
};

// Reads everything with reads of `block` bytes (0: getNextChar, -1: a peek
// before every getNextChar).
std::string readWith(Stream* s, int block) {
    std::string out;
    if (block <= 0) {
        for (;;) {
            int peeked = block < 0 ? s->peekChar() : 0;
            int c = s->getNextChar();
            if (block < 0 && peeked != c)
                return "peek gave " + std::to_string(peeked) + ", read " + std::to_string(c);
            if (c < 0)
                return out;
            out.push_back(static_cast<char>(c));
        }
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(block));
    for (int n; (n = s->read(buffer.data(), block)) > 0;) {
        out.append(buffer.begin(), buffer.begin() + n);
        if (n < block)
            break;
    }
    EXPECT_EQ(s->read(buffer.data(), block), 0);
    return out;
}

TEST(FilterStream, EveryWayOfReadingGivesTheSameBytes) {
    const std::string text = "the pieces of a decoder's output, read in every way";
    for (const std::vector<int>& sizes : std::vector<std::vector<int>>{{1}, {3, 1, 7}, {16}}) {
        for (int block : {-1, 0, 1, 2, 5, 16, 100}) {
            Chain chain(text, sizes);
            EXPECT_EQ(readWith(chain.stream, block), text)
                << "pieces of " << sizes[0] << ", block " << block;
            EXPECT_EQ(chain.stream->getNextChar(), -1);
            EXPECT_EQ(chain.stream->peekChar(), -1);
        }
    }
}

TEST(FilterStream, ReadsWholePiecesAtATime) {
    Chain chain(std::string(64, 'x'), {16});
    uint8_t buffer[64];
    EXPECT_EQ(chain.stream->read(buffer, 40), 40);
    EXPECT_EQ(chain.stream->refills, 3);
    EXPECT_EQ(chain.stream->read(buffer, 64), 24);
    // The last refill found the end of the data.
    EXPECT_EQ(chain.stream->refills, 5);
}

TEST(FilterStream, RestartBeginsTheChainAndTheDecoderAgain) {
    Chain chain("abcdef", {4});
    EXPECT_EQ(chain.stream->resets, 1);
    EXPECT_EQ(chain.stream->getNextChar(), 'a');
    EXPECT_EQ(chain.stream->getNextChar(), 'b');
    chain.stream->restart();
    EXPECT_EQ(chain.stream->resets, 2);
    EXPECT_EQ(readAll(chain.stream), "abcdef");
    // Offsets and the source come from the inner stream.
    EXPECT_EQ(chain.stream->getOffset(), 6);
    EXPECT_EQ(chain.stream->getSourceFile(), chain.file);
    EXPECT_EQ(chain.stream->getStreamDict(), nullptr);
}

TEST(FilterStream, ReaderPositionFollowsTakesAndPeeks) {
    Chain chain("abcdefgh", {8});
    Pieces* s = chain.stream;
    EXPECT_EQ(s->getNextChar(), 'a');
    EXPECT_EQ(s->placeInPiece(), 0);
    EXPECT_EQ(s->peekChar(), 'b');
    EXPECT_EQ(s->placeInPiece(), 1);
    EXPECT_EQ(s->peekChar(), 'b');
    EXPECT_EQ(s->placeInPiece(), 1);
    EXPECT_EQ(s->getNextChar(), 'b');
    EXPECT_EQ(s->placeInPiece(), 1);
    uint8_t two[2];
    EXPECT_EQ(s->read(two, 2), 2);
    EXPECT_EQ(s->placeInPiece(), 3);
    EXPECT_EQ(s->peekChar(), 'e');
    EXPECT_EQ(s->placeInPiece(), 4);
}

// The predictor sits between the decoder's pieces and the reader: it takes
// whole rows whatever the pieces, and serves byte and block reads alike.
TEST(FilterStream, PredictorRowsThroughEveryRead) {
    // TIFF predictor, three one-byte columns: each byte adds the one before;
    // the short last row keeps the bytes of the row above.
    const std::string input = {1, 1, 1, 10, 5, 5, 7};
    const std::string output = {1, 2, 3, 10, 15, 20, 7, 15, 20};
    for (int block : {-1, 0, 1, 4, 100}) {
        Chain chain(input, {1, 2}, 2, 3, 1);
        EXPECT_EQ(readWith(chain.stream, block), output) << "block " << block;
    }
    Chain raw(input, {2}, 2, 3, 1);
    EXPECT_EQ(raw.stream->getRawChar(), 1);
    uint8_t rest[8];
    ASSERT_EQ(raw.stream->readRaw(rest, 8), 6);
    EXPECT_EQ(std::string(rest, rest + 6), input.substr(1));
}

TEST(FilterStream, FileRegionsAndSubStreamsReadInBlocks) {
    std::string bytes(600, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    FILE* f = fileWithBytes(bytes);
    FileStream* region = fileRegion(f, 10, 300);
    region->restart();
    EXPECT_EQ(readWith(region, 100), bytes.substr(10, 300));
    EXPECT_EQ(region->getOffset(), 310);

    // A SubStream takes exactly what it is asked for from where its inner
    // stream stands.
    region->restart();
    EXPECT_EQ(region->getNextChar(), static_cast<uint8_t>(bytes[10]));
    PdfObject none;
    none.setNull();
    SubStream* sub = new SubStream(region, &none);
    uint8_t buffer[5];
    EXPECT_EQ(sub->read(buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, buffer + 5), bytes.substr(11, 5));
    EXPECT_EQ(region->getOffset(), 16);
    delete sub;
    delete region;
    fclose(f);
}

// Input may be read ahead unless the chain ends in the data of an inline
// image, which the page's content follows.
TEST(FilterStream, ReadsAheadUnlessOverAnInlineImage) {
    FILE* f = fileWithBytes("abc");
    FileStream* content = fileRegion(f, 0, -1);
    PdfObject none;
    none.setNull();
    {
        Pieces overFile(fileRegion(f, 0, -1), {1});
        Pieces overFilter(new Pieces(fileRegion(f, 0, -1), {1}), {1});
        Pieces overImage(new SubStream(content, &none), {1});
        none.setNull();
        Pieces overFilterOverImage(new Pieces(new SubStream(content, &none), {1}), {1});
        EXPECT_TRUE(overFile.readsAhead());
        EXPECT_TRUE(overFilter.readsAhead());
        EXPECT_FALSE(overImage.readsAhead());
        EXPECT_FALSE(overFilterOverImage.readsAhead());
    }
    delete content;
    fclose(f);
}

// A decoder whose own helpers read its inner stream still hands its output,
// not its input, to the readers of blocks.
TEST(FilterStream, DecryptedDataReadsAlikeInBlocks) {
    const uint8_t key[5] = {1, 2, 3, 4, 5};
    std::string data(5000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 13 + i / 7);
    FILE* f = fileWithBytes(data);
    std::string expected;
    for (int block : {0, -1, 3, 4096, 10000}) {
        DecryptStream s(fileRegion(f, 0, -1), false, key, 5);
        s.restart();
        std::string got = readWith(&s, block);
        if (block == 0)
            expected = got;
        EXPECT_EQ(got.size(), data.size()) << "block " << block;
        EXPECT_TRUE(got == expected) << "block " << block;
    }
    EXPECT_NE(expected, data);
    fclose(f);
}

} // namespace
