#include "stream/DCTStream.h"

#include "pdf/PdfObject.h"
#include "stream/FilterChain.h"
#include "stream/SubStream.h"
#include "support/ByteFile.h"
#include "support/ScratchDirectory.h"
#include "support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Decoded {
    std::string samples;
    std::string messages;
};

Decoded decode(const std::string& jpeg) {
    SettingsGuard loud(false);
    FILE* f = fileWithBytes(jpeg);
    Decoded d;
    {
        DCTStream stream(fileRegion(f, 0, -1));
        testing::internal::CaptureStderr();
        stream.restart();
        d.samples = readAll(&stream);
        d.messages = testing::internal::GetCapturedStderr();
    }
    fclose(f);
    return d;
}

// The message texts, without their positions.
std::string texts(const std::string& messages) {
    std::string out;
    std::istringstream in(messages);
    for (std::string line; std::getline(in, line);) {
        size_t at = line.find("): ");
        out += (at == std::string::npos ? line : line.substr(at + 3)) + "\n";
    }
    return out;
}

// ---------------------------------------------------------------------------
// Hand-made baseline data. Both Huffman tables give every symbol the 8-bit
// code of its own value (DC symbols 0 to 16, AC symbols 0 to 255), so a coded
// block reads as bytes: the DC size, its amplitude bits, then run/size bytes
// with their amplitude bits and 0x00 at the end. Quantisation is all 1s.

class CodedBits {
public:
    void bits(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            current = static_cast<uint8_t>((current << 1) | ((value >> i) & 1));
            if (++used == 8)
                flush();
        }
    }
    void symbol(int s) { bits(static_cast<uint32_t>(s), 8); }
    // An amplitude as the coder sends it: negative values as v - 1 in size
    // bits.
    void amplitude(int v, int size) {
        bits(static_cast<uint32_t>(v >= 0 ? v : v + (1 << size) - 1), size);
    }
    void dc(int diff) {
        int size = 0;
        for (int a = diff < 0 ? -diff : diff; a; a >>= 1)
            ++size;
        symbol(size);
        amplitude(diff, size);
    }
    void endOfBlock() { symbol(0); }
    // Fills the last byte with 1 bits, as a coder does before a marker.
    std::string take() {
        if (used)
            bits(0xff, 8 - used);
        std::string out = bytes;
        bytes.clear();
        return out;
    }

private:
    void flush() {
        bytes += static_cast<char>(current);
        if (current == 0xff)
            bytes += '\0';
        current = 0;
        used = 0;
    }
    std::string bytes;
    uint8_t current = 0;
    int used = 0;
};

std::string word(int v) {
    return std::string(1, static_cast<char>(v >> 8)) + static_cast<char>(v & 0xff);
}

std::string segment(int marker, const std::string& body) {
    return std::string("\xff") + static_cast<char>(marker) +
           word(static_cast<int>(body.size()) + 2) + body;
}

struct FrameComponent {
    int id;
    int sampling;
    int table;
};

std::string frameHeader(int width, int height, const std::vector<FrameComponent>& comps,
                        int precision = 8, int marker = 0xc0) {
    std::string body(1, static_cast<char>(precision));
    body += word(height) + word(width) + static_cast<char>(comps.size());
    for (const FrameComponent& c : comps)
        body += std::string(1, static_cast<char>(c.id)) + static_cast<char>(c.sampling) +
                static_cast<char>(c.table);
    return segment(marker, body);
}

// Counts of codes per length 1 to 16: n codes of 8 bits.
std::string eightBitCodes(int n) {
    std::string counts(16, '\0');
    counts[7] = static_cast<char>(n);
    return counts;
}

std::string tables() {
    std::string q = std::string(1, '\0') + std::string(64, '\1');
    std::string dc = std::string(1, '\0') + eightBitCodes(17);
    for (int s = 0; s <= 16; ++s)
        dc += static_cast<char>(s);
    // A count byte holds at most 255 codes: symbols 0 to 254.
    std::string ac = std::string(1, '\x10') + eightBitCodes(255);
    for (int s = 0; s < 255; ++s)
        ac += static_cast<char>(s);
    return segment(0xdb, q) + segment(0xc4, dc) + segment(0xc4, ac);
}

std::string scanHeader(const std::vector<int>& ids) {
    std::string body(1, static_cast<char>(ids.size()));
    for (int id : ids)
        body += std::string(1, static_cast<char>(id)) + '\0';
    body += std::string("\0\x3f\0", 3);
    return segment(0xda, body);
}

const std::string soi = "\xff\xd8";
const std::string eoi = "\xff\xd9";

// A grey image of flat blocks, one DC difference per block.
std::string greyImage(int width, int height, const std::string& coded,
                      const std::string& extraSegments = "") {
    return soi + extraSegments + tables() + frameHeader(width, height, {{1, 0x11, 0}}) +
           scanHeader({1}) + coded;
}

std::string flatBlocks(const std::vector<int>& diffs) {
    CodedBits b;
    for (int d : diffs) {
        b.dc(d);
        b.endOfBlock();
    }
    return b.take();
}

TEST(DCTStream, FlatBlockTakesItsValueFromTheDcCoefficient) {
    // DC 80: the row pass gives (5793 * 80 + 128) >> 8 = 1810, halved twice
    // to 453; the column pass (5793 * 453 + 2048) >> 12 = 641, halved twice
    // to 161; the sample is 128 + ((161 + 8) >> 4) = 138.
    Decoded d = decode(greyImage(8, 8, flatBlocks({80}) + eoi));
    EXPECT_EQ(d.messages, "");
    EXPECT_EQ(d.samples, std::string(64, static_cast<char>(138)));
}

TEST(DCTStream, DcPredictorCarriesFromBlockToBlock) {
    Decoded d = decode(greyImage(24, 8, flatBlocks({80, 0, -160}) + eoi));
    EXPECT_EQ(d.messages, "");
    ASSERT_EQ(d.samples.size(), 24u * 8);
    // -80 mirrors 80 around 128, less the rounding: 128 + ((-161 + 8) >> 4).
    EXPECT_EQ(static_cast<uint8_t>(d.samples[0]), 138);
    EXPECT_EQ(static_cast<uint8_t>(d.samples[8]), 138);
    EXPECT_EQ(static_cast<uint8_t>(d.samples[16]), 118);
}

TEST(DCTStream, WidthNotAMultipleOfTheMcuDeliversOnlyTheImageColumns) {
    Decoded d = decode(greyImage(10, 3, flatBlocks({80, 80}) + eoi));
    EXPECT_EQ(d.messages, "");
    EXPECT_EQ(d.samples.size(), 30u);
}

TEST(DCTStream, CommentAndUnknownApplicationSegmentsAreSkipped) {
    std::string extra = segment(0xfe, "a comment") + segment(0xe1, std::string(20, 'x'));
    Decoded d = decode(greyImage(8, 8, flatBlocks({80}) + eoi, extra));
    EXPECT_EQ(d.messages, "");
    EXPECT_EQ(d.samples, std::string(64, static_cast<char>(138)));
}

TEST(DCTStream, HugeCoefficientsClipWithoutLeavingTheRange) {
    // Amplitudes of 15 bits at the DC and every AC position, times 255.
    std::string q(1, '\0');
    q += std::string(64, '\xff');
    CodedBits b;
    b.symbol(15);
    b.amplitude(32767, 15);
    for (int k = 1; k < 64; ++k) {
        b.symbol(0x0f);
        b.amplitude(k % 2 ? 32767 : -32767, 15);
    }
    b.symbol(15);
    b.amplitude(-32767, 15);
    b.endOfBlock();
    std::string jpeg =
        soi + tables() + segment(0xdb, q) + frameHeader(16, 8, {{1, 0x11, 0}}) + scanHeader({1});
    Decoded d = decode(jpeg + b.take() + eoi);
    EXPECT_EQ(d.messages, "");
    EXPECT_EQ(d.samples.size(), 128u);
}

// ---------------------------------------------------------------------------
// Restart intervals

std::string withRestarts(int interval, const std::vector<int>& markers, int blocks) {
    std::string coded;
    CodedBits b;
    size_t next = 0;
    for (int i = 0; i < blocks; ++i) {
        if (i > 0 && i % interval == 0) {
            coded += b.take();
            coded += std::string("\xff") + static_cast<char>(markers[next++]);
        }
        // The predictor starts again at each interval: every block says 80.
        b.dc(i % interval == 0 ? 80 : 0);
        b.endOfBlock();
    }
    coded += b.take();
    return greyImage(8 * blocks, 8, coded + eoi, segment(0xdd, word(interval)));
}

TEST(DCTStream, RestartMarkersCountRoundFromD0ToD7) {
    Decoded d = decode(withRestarts(1, {0xd0, 0xd1, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd0}, 10));
    EXPECT_EQ(d.messages, "");
    EXPECT_EQ(d.samples, std::string(640, static_cast<char>(138)));
}

TEST(DCTStream, WrongRestartMarkerEndsTheStream) {
    Decoded d = decode(withRestarts(1, {0xd0, 0xd2}, 3));
    EXPECT_EQ(texts(d.messages), "Bad DCT data: incorrect restart marker\n");
    EXPECT_EQ(d.samples, ""); // the MCU row was not finished
}

TEST(DCTStream, RowsBeforeAFailureStand) {
    // Two MCU rows; the second one's restart marker is wrong.
    CodedBits b;
    b.dc(80);
    b.endOfBlock();
    std::string coded = b.take() + "\xff\xd3";
    b.dc(80);
    b.endOfBlock();
    coded += b.take() + eoi;
    Decoded d = decode(greyImage(8, 16, coded, segment(0xdd, word(1))));
    EXPECT_EQ(texts(d.messages), "Bad DCT data: incorrect restart marker\n");
    EXPECT_EQ(d.samples, std::string(64, static_cast<char>(138)));
}

// ---------------------------------------------------------------------------
// Damaged coded data and trailers

TEST(DCTStream, CodedDataProblems) {
    const std::string good = flatBlocks({80});
    CodedBits badCode;
    badCode.symbol(0x20); // no DC code, 8 to 16 bits long
    badCode.bits(0, 8);
    CodedBits longRun;
    longRun.dc(0);
    longRun.symbol(0xf0);
    longRun.symbol(0xf0);
    longRun.symbol(0xf0);
    longRun.symbol(0xf0); // 64 zeros behind the DC
    struct Row {
        const char* name;
        std::string coded;
        std::string messages;
        size_t samples;
    } rows[] = {
        {"missing trailer", good, "Bad DCT trailer\n", 64},
        {"other marker as trailer", good + "\xff\xd0", "Bad DCT trailer\n", 64},
        {"cut off inside the block", good.substr(0, 1), "", 0},
        {"cut off behind the scan header", "", "", 0},
        {"marker inside the coded data", "\x08\xff\x12", "Bad DCT data: missing 00 after ff\n", 0},
        {"0xFF at the end of the data", "\x08\xff", "Bad DCT data: missing 00 after ff\n", 0},
        {"no code within 16 bits", badCode.take(), "Bad Huffman code in DCT stream\n", 0},
        {"zeros past the block's end", longRun.take(), "Bad Huffman code in DCT stream\n", 0},
    };
    for (const Row& row : rows) {
        Decoded d = decode(greyImage(8, 8, row.coded));
        EXPECT_EQ(texts(d.messages), row.messages) << row.name;
        EXPECT_EQ(d.samples.size(), row.samples) << row.name;
    }
}

TEST(DCTStream, MessagesCarryThePositionOfTheEncodedData) {
    std::string jpeg = greyImage(8, 8, flatBlocks({80}));
    Decoded d = decode(jpeg);
    EXPECT_EQ(d.messages, "Error (" + std::to_string(jpeg.size()) + "): Bad DCT trailer\n");
}

// ---------------------------------------------------------------------------
// Headers

TEST(DCTStream, HeaderProblems) {
    const std::string coded = flatBlocks({80}) + eoi;
    const std::string t = tables();
    const std::vector<FrameComponent> grey = {{1, 0x11, 0}};
    std::string adobeShort = std::string("\xff\xee") + word(14) + "Adob";
    std::string manyCounts(1, '\0');
    manyCounts += std::string(16, '\x20'); // 512 codes
    struct Row {
        const char* name;
        std::string jpeg;
        std::string messages;
    } rows[] = {
        {"empty", "", "Bad DCT header\n"},
        {"ends before the scan", soi + t + frameHeader(8, 8, grey), "Bad DCT header\n"},
        {"ends inside the frame header", soi + frameHeader(8, 8, grey).substr(0, 7),
         "Bad DCT header\n"},
        {"progressive", soi + t + frameHeader(8, 8, grey, 8, 0xc2) + scanHeader({1}) + coded,
         "Unknown DCT marker <c2>\n"},
        {"extended sequential", soi + t + frameHeader(8, 8, grey, 8, 0xc1) + scanHeader({1}),
         "Unknown DCT marker <c1>\n"},
        {"12-bit samples", soi + t + frameHeader(8, 8, grey, 12) + scanHeader({1}) + coded,
         "Bad DCT precision 12\n"},
        {"zero width", soi + t + frameHeader(0, 8, grey) + scanHeader({1}) + coded,
         "Bad DCT header\n"},
        {"zero height", soi + t + frameHeader(8, 0, grey) + scanHeader({1}) + coded,
         "Bad DCT header\n"},
        {"five components",
         soi + t +
             frameHeader(8, 8,
                         {{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}, {4, 0x11, 0}, {5, 0x11, 0}}) +
             scanHeader({1}) + coded,
         "Bad DCT header\n"},
        {"sampling factor 0", soi + t + frameHeader(8, 8, {{1, 0x01, 0}}) + scanHeader({1}) + coded,
         "Bad DCT header\n"},
        {"sampling factor 5", soi + t + frameHeader(8, 8, {{1, 0x15, 0}}) + scanHeader({1}) + coded,
         "Bad DCT header\n"},
        {"frame quantisation table 4",
         soi + t + frameHeader(8, 8, {{1, 0x11, 4}}) + scanHeader({1}) + coded, "Bad DCT header\n"},
        {"scan without a frame", soi + t + scanHeader({}) + coded, "Bad DCT header\n"},
        {"scan length",
         soi + t + frameHeader(8, 8, grey) + segment(0xda, std::string("\1\1\0\0", 4)),
         "Bad DCT scan info block\n"},
        {"scan names another component",
         soi + t + frameHeader(8, 8, grey) + scanHeader({7}) + coded,
         "Bad DCT component ID in scan info block\n"},
        {"scan table index 4",
         soi + t + frameHeader(8, 8, grey) + segment(0xda, std::string("\1\1\x40\0\x3f\0", 6)),
         "Bad DCT scan info block\n"},
        {"16-bit quantisation table",
         soi + segment(0xdb, std::string("\x10") + std::string(128, '\1')),
         "Bad DCT quantization table\n"},
        {"quantisation table 4", soi + segment(0xdb, std::string("\x04") + std::string(64, '\1')),
         "Bad DCT quantization table\n"},
        {"Huffman table 4", soi + segment(0xc4, std::string("\x14") + std::string(16, '\0')),
         "Bad DCT Huffman table\n"},
        {"Huffman table of 512 codes", soi + segment(0xc4, manyCounts + std::string(512, 'a')),
         "Bad DCT Huffman table\n"},
        {"restart interval length", soi + segment(0xdd, std::string("\0\1\0", 3)),
         "Bad DCT restart interval\n"},
        {"APP14 not Adobe", soi + segment(0xee, "Adobx" + std::string(7, '\0')),
         "Bad DCT Adobe APP14 marker\n"},
        {"APP14 length", soi + segment(0xee, "Adobe" + std::string(8, '\0')),
         "Bad DCT Adobe APP14 marker\n"},
        {"APP14 cut off", soi + adobeShort, "Bad DCT Adobe APP14 marker\n"},
        {"end of image before the scan", soi + eoi, "Unknown DCT marker <d9>\n"},
    };
    for (const Row& row : rows) {
        Decoded d = decode(row.jpeg);
        EXPECT_EQ(texts(d.messages), row.messages) << row.name;
        EXPECT_EQ(d.samples, "") << row.name;
    }
}

// The largest frame the header can state holds one MCU row at a time, and
// its decoding ends where the data does.
TEST(DCTStream, LargestFrameEndsWithItsData) {
    std::string jpeg =
        soi + tables() +
        frameHeader(65535, 65535, {{1, 0x44, 0}, {2, 0x11, 0}, {3, 0x11, 0}, {4, 0x11, 0}}) +
        scanHeader({1, 2, 3, 4}) + flatBlocks({80, 0, 0, 0, 0, 0, 0, 0}) + eoi;
    Decoded d = decode(jpeg);
    EXPECT_EQ(d.samples, "");
    EXPECT_EQ(texts(d.messages), "Bad DCT data: missing 00 after ff\n");
}

// Damage anywhere in the data ends in a message or short rows, never in a
// read outside the buffers or more rows than the frame has: every byte of a
// colour image with 2 x 2 sampling and restarts, replaced by values that
// matter to the header and coded-data rules.
TEST(DCTStream, DamagedBytesEndSafely) {
    CodedBits b;
    std::string coded;
    for (int mcu = 0; mcu < 4; ++mcu) {
        if (mcu == 2) {
            coded += b.take() + "\xff\xd0";
        }
        for (int block = 0; block < 6; ++block) {
            b.dc(block == 0 || mcu == 2 ? 40 : 0);
            b.symbol(0x12);
            b.amplitude(-3, 2);
            b.symbol(0xf0);
            b.symbol(0x05);
            b.amplitude(17, 5);
            b.endOfBlock();
        }
    }
    coded += b.take() + eoi;
    const std::string jpeg = soi + tables() + segment(0xdd, word(2)) +
                             frameHeader(32, 32, {{1, 0x22, 0}, {2, 0x11, 0}, {3, 0x11, 0}}) +
                             scanHeader({1, 2, 3}) + coded;
    const size_t full = 32u * 32 * 3;
    Decoded intact = decode(jpeg);
    ASSERT_EQ(intact.messages, "");
    ASSERT_EQ(intact.samples.size(), full);
    const int values[] = {0x00, 0x04, 0x11, 0x44, 0xd9, 0xff};
    for (size_t at = 0; at < jpeg.size(); ++at) {
        for (int v : values) {
            std::string damaged = jpeg;
            damaged[at] = static_cast<char>(v);
            Decoded d = decode(damaged);
            EXPECT_LE(d.samples.size(), full) << at << " " << v;
            EXPECT_EQ(d.samples.size() % 3, 0u) << at << " " << v;
        }
        EXPECT_LE(decode(jpeg.substr(0, at)).samples.size(), full) << at;
    }
}

TEST(DCTStream, RestartParsesAgainAndDeliversTheSameRows) {
    SettingsGuard loud(false);
    FILE* f = fileWithBytes(greyImage(16, 8, flatBlocks({80, -80}) + eoi));
    {
        DCTStream stream(fileRegion(f, 0, -1));
        EXPECT_EQ(readAll(&stream), ""); // nothing before the first restart
        stream.restart();
        std::string first = readAll(&stream);
        stream.restart();
        EXPECT_EQ(readAll(&stream), first);
        EXPECT_EQ(first.size(), 128u);
        EXPECT_EQ(stream.getStreamKind(), StreamType::DCT);
    }
    fclose(f);
}

TEST(DCTStream, FilterChainBuildsItUnderBothNames) {
    FILE* f = fileWithBytes(greyImage(8, 8, flatBlocks({80}) + eoi));
    for (const char* name : {"DCTDecode", "DCT"}) {
        PdfObject params;
        params.setNull();
        FileStream* file = fileRegion(f, 0, -1);
        Stream* chain = createFilter(name, file, &params, file);
        ASSERT_EQ(chain->getStreamKind(), StreamType::DCT) << name;
        EXPECT_EQ(static_cast<DCTStream*>(chain)->innerStream(), file) << name;
        chain->restart();
        EXPECT_EQ(readAll(chain), std::string(64, static_cast<char>(138))) << name;
        delete chain;
    }
    fclose(f);
}

// An inline image's data is read a byte at a time: what follows the end of
// the JPEG data stays in the content for the interpreter.
TEST(DCTStream, InlineDataIsNotReadPastItsEnd) {
    SettingsGuard loud(false);
    std::string jpeg = greyImage(8, 8, flatBlocks({80}) + eoi);
    FILE* f = fileWithBytes(jpeg + "\nEI Q");
    FileStream* content = fileRegion(f, 0, -1);
    content->restart();
    PdfObject none;
    none.setNull();
    {
        DCTStream stream(new SubStream(content, &none));
        stream.restart();
        EXPECT_EQ(readAll(&stream).size(), 64u);
    }
    EXPECT_EQ(content->getNextChar(), '\n');
    EXPECT_EQ(content->getNextChar(), 'E');
    delete content;
    fclose(f);
}

// ---------------------------------------------------------------------------
// Against the reference decoder: images encoded by the standard encoders,
// decoded by ours and by djpeg (replicating upsampling, integer transform).
// The two transforms differ in their rounding, so a sample may differ by 2.

std::string toolPath(const char* name) {
    const char* path = getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

// The samples of a binary PGM or PPM file.
std::string netpbmSamples(const std::string& file) {
    std::istringstream in(file);
    std::string magic;
    int w, h, maxval;
    in >> magic >> w >> h >> maxval;
    in.get();
    size_t count = static_cast<size_t>(w) * h * (magic == "P6" ? 3 : 1);
    return file.substr(file.size() - count);
}

// A test picture of smooth gradients, hard edges and a little noise.
std::string testPicture(int w, int h) {
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    uint32_t noise = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1103515245 + 12345;
            int n = static_cast<int>((noise >> 16) % 24);
            bool edge = ((x / 9) + (y / 7)) % 3 == 0;
            ppm += static_cast<char>((x * 255 / w + n) % 256);
            ppm += static_cast<char>(edge ? 230 : (y * 255 / h));
            ppm += static_cast<char>(((x + y) * 4 + n) % 256);
        }
    return ppm;
}

class ReferenceDecoding : public testing::Test {
protected:
    void SetUp() override {
        cjpeg = toolPath("cjpeg");
        djpeg = toolPath("djpeg");
        if (cjpeg.empty() || djpeg.empty())
            GTEST_SKIP() << "cjpeg/djpeg not installed (Debian package libjpeg-turbo-progs)";
        scratch.reset(new ScratchDirectory("dcttest"));
        ASSERT_TRUE(scratch->isReady());
        dir = scratch->path();
        scratch->write("in.ppm", testPicture(67, 45));
    }

    std::string encode(const std::string& options) {
        std::string out = dir + "/out.jpg";
        std::string cmd = cjpeg + " " + options + " -outfile " + out + " " + dir + "/in.ppm";
        EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
        return readWholeFile(out);
    }

    std::string reference(const std::string& jpeg) {
        scratch->write("ref.jpg", jpeg);
        std::string cmd =
            djpeg + " -nosmooth -dct int -pnm -outfile " + dir + "/ref.pnm " + dir + "/ref.jpg";
        EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
        return netpbmSamples(readWholeFile(dir + "/ref.pnm"));
    }

    // Every sample within 2 of the reference; the largest difference.
    static int largestDifference(const std::string& ours, const std::string& theirs,
                                 const char* name) {
        EXPECT_EQ(ours.size(), theirs.size()) << name;
        int largest = 0;
        for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
            int diff = abs(static_cast<uint8_t>(ours[i]) - static_cast<uint8_t>(theirs[i]));
            largest = diff > largest ? diff : largest;
        }
        return largest;
    }

    std::unique_ptr<ScratchDirectory> scratch;
    std::string cjpeg, djpeg, dir;
};

// The data with an Adobe segment of the given colour transform in place of
// the JFIF segment (whose presence makes the reference take the data for
// YCbCr whatever the Adobe segment says).
std::string withAdobeSegment(const std::string& jpeg, int transform) {
    std::string rest = jpeg.substr(2);
    if (rest.compare(0, 2, "\xff\xe0") == 0) {
        size_t length = (static_cast<uint8_t>(rest[2]) << 8) | static_cast<uint8_t>(rest[3]);
        rest = rest.substr(2 + length);
    }
    std::string body = "Adobe" + std::string("\0\x64\0\0\0\0", 6) + static_cast<char>(transform);
    return soi + segment(0xee, body) + rest;
}

// Each component as decoded, before any colour transform, is within 2 of
// the reference: the two inverse transforms round differently. The colour
// conversion then multiplies a difference of a chroma sample by up to 1.772,
// so the converted samples may differ by 3.
TEST_F(ReferenceDecoding, EverySampleWithinTwoOfTheReference) {
    struct Row {
        const char* name;
        std::string options;
        int adobeTransform; // -1: as encoded
        int convertedLimit;
    } rows[] = {
        {"grey", "-grayscale -quality 90", -1, 2},
        {"4:4:4", "-sample 1x1 -quality 90", -1, 3},
        {"4:2:2", "-sample 2x1 -quality 85", -1, 3},
        {"4:2:0", "-sample 2x2 -quality 75", -1, 3},
        {"4:2:0 at quality 100", "-sample 2x2 -quality 100", -1, 3},
        {"restart every MCU row", "-restart 1 -quality 80", -1, 3},
        {"restart every 3 MCUs", "-restart 3B -sample 1x1 -quality 80", -1, 3},
        {"grey, restart every 5 MCUs", "-grayscale -restart 5B", -1, 2},
        {"Adobe transform 0 (RGB data)", "-rgb -quality 90", -1, 2},
        {"Adobe transform 1", "-sample 2x1 -quality 90", 1, 3},
    };
    for (const Row& row : rows) {
        std::string encoded = encode(row.options);
        std::string jpeg = encoded;
        if (row.adobeTransform >= 0)
            jpeg = withAdobeSegment(encoded, row.adobeTransform);
        Decoded ours = decode(jpeg);
        EXPECT_EQ(ours.messages, "") << row.name;
        EXPECT_LE(largestDifference(ours.samples, reference(jpeg), row.name), row.convertedLimit)
            << row.name;
        // The components themselves: with a transform of 0 both decoders
        // deliver them unconverted.
        std::string planes = withAdobeSegment(encoded, 0);
        EXPECT_LE(largestDifference(decode(planes).samples, reference(planes), row.name), 2)
            << row.name << " (components)";
    }
}

// Sizes that leave partial MCUs on the right and at the bottom, the
// smallest image, and each way of subsampling the chroma, with restart
// intervals that end on MCU boundaries inside a row and at its end.
TEST_F(ReferenceDecoding, OddSizesAndSamplingsWithinTwoOfTheReference) {
    struct Size {
        int width, height;
    } sizes[] = {{1, 1}, {7, 5}, {16, 16}, {17, 9}, {33, 2}, {2, 33}};
    const char* options[] = {"-sample 1x1", "-sample 2x1", "-sample 1x2", "-sample 2x2",
                             "-sample 2x2 -restart 1B", "-sample 1x2 -restart 2B",
                             "-grayscale -restart 1"};
    for (const Size& size : sizes) {
        scratch->write("in.ppm", testPicture(size.width, size.height));
        for (const char* option : options) {
            std::string name = std::to_string(size.width) + "x" + std::to_string(size.height) +
                               " " + option;
            std::string planes = withAdobeSegment(encode(option), 0);
            Decoded ours = decode(planes);
            EXPECT_EQ(ours.messages, "") << name;
            EXPECT_LE(largestDifference(ours.samples, reference(planes), name.c_str()), 2)
                << name;
        }
    }
}

// The conversion itself, worked by hand: a flat block of Y 138 with
// Cb and Cr at 128 + 10 (DC 80 each) converts to 138 + 1.402 * 10 = 152,
// 138 - (0.34414 + 0.71414) * 10 = 127 and 138 + 17.72 = 156.
TEST(DCTStream, YCbCrConvertsToRgbInFixedPoint) {
    std::string jpeg = soi + tables() +
                       frameHeader(8, 8, {{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}}) +
                       scanHeader({1, 2, 3}) + flatBlocks({80, 80, 80}) + eoi;
    Decoded d = decode(jpeg);
    EXPECT_EQ(d.messages, "");
    ASSERT_EQ(d.samples.size(), 192u);
    EXPECT_EQ(d.samples.substr(0, 3), "\x98\x7f\x9c");
    // An Adobe transform of 0 leaves the components as they are.
    d = decode(withAdobeSegment(jpeg, 0));
    EXPECT_EQ(d.samples.substr(0, 3), "\x8a\x8a\x8a");
}

// Four components with a transform of 2 are YCCK: the first three convert
// as YCbCr and are inverted, K passes through.
TEST(DCTStream, YcckConvertsToInvertedRgbAndKeepsK) {
    std::string jpeg = soi + tables() +
                       frameHeader(8, 8, {{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}, {4, 0x11, 0}}) +
                       scanHeader({1, 2, 3, 4}) + flatBlocks({80, 80, 80, -80}) + eoi;
    Decoded d = decode(withAdobeSegment(jpeg, 2));
    EXPECT_EQ(d.messages, "");
    ASSERT_EQ(d.samples.size(), 256u);
    EXPECT_EQ(d.samples.substr(0, 4), std::string("\x67\x80\x63\x76", 4));
}

TEST_F(ReferenceDecoding, ProgressiveDataIsRefused) {
    Decoded ours = decode(encode("-progressive"));
    EXPECT_EQ(texts(ours.messages), "Unknown DCT marker <c2>\n");
    EXPECT_EQ(ours.samples, "");
}

// Four-component data as the image tool writes it: an Adobe segment with
// transform 2 (YCCK), and the same data with the transform byte set to 0
// (plain CMYK). The tool reads the components back inverted, as Adobe's
// convention stores them. The plain components are within 2 of the tool's;
// the converted ones, as above, within 3.
TEST_F(ReferenceDecoding, CmykAndYcckWithinTwoOfTheReference) {
    std::string convert = toolPath("convert");
    if (convert.empty())
        GTEST_SKIP() << "convert not installed (Debian package imagemagick)";
    std::string cmd =
        convert + " " + dir + "/in.ppm -colorspace CMYK -quality 90 " + dir + "/cmyk.jpg";
    ASSERT_EQ(system(cmd.c_str()), 0);
    std::string ycck = readWholeFile(dir + "/cmyk.jpg");
    size_t adobe = ycck.find("Adobe");
    ASSERT_NE(adobe, std::string::npos);
    ASSERT_EQ(ycck[adobe + 11], '\x02');
    std::string plain = ycck;
    plain[adobe + 11] = '\0';
    for (const std::string* jpeg : {&ycck, &plain}) {
        scratch->write("ref.jpg", *jpeg);
        cmd = convert + " " + dir + "/ref.jpg -depth 8 cmyk:" + dir + "/ref.cmyk";
        ASSERT_EQ(system(cmd.c_str()), 0);
        std::string theirs = readWholeFile(dir + "/ref.cmyk");
        for (char& c : theirs)
            c = static_cast<char>(255 - static_cast<uint8_t>(c));
        Decoded ours = decode(*jpeg);
        EXPECT_EQ(ours.messages, "");
        EXPECT_EQ(ours.samples.size(), 67u * 45 * 4);
        EXPECT_LE(largestDifference(ours.samples, theirs, "cmyk"), jpeg == &ycck ? 3 : 2)
            << (jpeg == &ycck ? "YCCK" : "CMYK");
    }
}

} // namespace
