// LZWStream through the real shrinkle: the test runs the program named by
// SHRINKLE (the build's own), with temporary files in a directory of the
// test's own so that leftovers show.
#include "stream/LZWStream.h"

#include "stream/FileStream.h"
#include "support/ByteFile.h"
#include "support/ScratchDirectory.h"
#include "support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <climits>
#include <dirent.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A PDF LZW encoder for fixtures: codes most significant bit first, CLEAR
// 256 at the start, end of data 257, entries from 258, 9 to 12 bits, the
// width growing one code early with earlyChange 1. A full table is either
// started again with a CLEAR or kept as it is.
class PdfLzwWriter {
public:
    explicit PdfLzwWriter(int earlyChange) : earlyChange(earlyChange) {}

    // Greedy matching: current is the code of the longest run known so far, or -1 before the first
    // byte. "ABAB" gives 256, 65, 66, 258, 257, since 258 was entered for "AB" when 65 went out.
    // The output and bit buffer are not cleared here, so one writer encodes one string.
    std::string encode(const std::string& data, bool clearWhenFull) {
        emit(256);
        reset();
        int current = -1;
        for (unsigned char byte : data) {
            if (current < 0) {
                current = byte;
                continue;
            }
            // Entries are keyed by the code of a prefix and the byte after it, so a run of any
            // length needs just one pair.
            auto found = table.find({current, byte});
            if (found != table.end()) {
                current = found->second;
                continue;
            }
            emit(current);
            if (next < 4096) {
                table[{current, byte}] = next++;
                // With earlyChange 1 the width becomes 10 once entry 511 is made (512 + 1 > 512);
                // with 0 it waits for entry 512. It stops at 12 bits, even with the table full.
                while (width < 12 && next + earlyChange > (1 << width))
                    width++;
            } else if (clearWhenFull) {
                // The CLEAR must go out before reset, while width is still the one the reader
                // expects; reset then drops it to 9. The byte in hand starts the first run of the
                // new table.
                emit(256);
                reset();
            }
            current = byte;
        }
        if (current >= 0)
            emit(current);
        emit(257);
        // Fills the last byte with zero bits on the right. Five 9-bit codes are 45 bits: five
        // whole bytes, then five bits shifted left by 3.
        if (pending > 0)
            out += static_cast<char>((bits << (8 - pending)) & 0xFF);
        return out;
    }

private:
    // Leaves bits and pending alone, because codes after a CLEAR carry on in the middle of a byte.
    void reset() {
        table.clear();
        next = 258;
        width = 9;
    }
    // At most 7 bits wait from the call before, so with a 12-bit code no more than 19 of the 32
    // are in use. Bits already written just move up and are masked off. The code must fit in
    // width, or it would spoil the bits before it.
    void emit(int code) {
        bits = (bits << width) | static_cast<uint32_t>(code);
        pending += width;
        while (pending >= 8) {
            out += static_cast<char>((bits >> (pending - 8)) & 0xFF);
            pending -= 8;
        }
    }

    int earlyChange;
    std::map<std::pair<int, int>, int> table;
    int next = 258;
    int width = 9;
    uint32_t bits = 0;
    int pending = 0;
    std::string out;
};

// Packs a hand-written code list at one fixed width, adding no CLEAR or end code. That lets tests
// build sequences PdfLzwWriter would not produce, such as a missing end code or a bad first code.
std::string packMsbFirst(const std::vector<int>& codes, int width) {
    std::string out;
    uint32_t bits = 0;
    int pending = 0;
    for (int code : codes) {
        bits = (bits << width) | static_cast<uint32_t>(code);
        pending += width;
        while (pending >= 8) {
            out += static_cast<char>((bits >> (pending - 8)) & 0xFF);
            pending -= 8;
        }
    }
    if (pending > 0)
        out += static_cast<char>((bits << (8 - pending)) & 0xFF);
    return out;
}

// The same size and seed give the same text, so failures can be repeated. The few words recur
// often, which gives the encoder long runs to match.
std::string textData(size_t size, unsigned seed) {
    static const char* const words[] = {"stream ", "obj ", "page ",   "font ",    "the ", "of ",
                                        "BT ",     "ET\n", "12 0 R ", "/Length ", "Tj\n"};
    std::string out;
    while (out.size() < size) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of a generator of this kind repeat after short periods, so the word is
        // picked from bit 8 upwards.
        out += words[(seed >> 8) % 11];
    }
    out.resize(size);
    return out;
}

// Skips names that start with a dot, "." and ".." among them. A directory that can't be opened
// gives an empty list, the same as an empty one.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

class LZWStreamTest : public testing::Test {
protected:
    void SetUp() override {
        const char* program = getenv("SHRINKLE");
        if (!program || access(program, X_OK) != 0)
            GTEST_SKIP() << "SHRINKLE does not name the built shrinkle";
        LZWStream::useDecompressor(program);
        scratch.reset(new ScratchDirectory("lzwstream-test"));
        ASSERT_TRUE(scratch->isReady());
        tempDir = scratch->path();
        // The value is copied before setenv, which may make the pointer from getenv invalid.
        // hadTmpdir tells an unset variable from an empty one, so TearDown can put back either
        // state.
        const char* old = getenv("TMPDIR");
        hadTmpdir = old != nullptr;
        if (old)
            oldTmpdir = old;
        setenv("TMPDIR", tempDir.c_str(), 1);
        loud.reset(new SettingsGuard(false));
    }
    void TearDown() override {
        // TearDown runs even when SetUp skips or fails. An empty tempDir means TMPDIR was not
        // touched yet, and going on would unset the user's own value.
        if (tempDir.empty())
            return;
        LZWStream::useDecompressor(nullptr);
        if (hadTmpdir)
            setenv("TMPDIR", oldTmpdir.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    // The caller deletes the stream. The FILE goes into files and stays open until the fixture is
    // destroyed, because the stream reads from it. Note that earlyChange comes second here but
    // last in the LZWStream constructor.
    LZWStream* open(const std::string& encoded, int earlyChange = 1, int predictor = 1,
                    int columns = 1, int colors = 1, int bits = 8) {
        FILE* f = fileWithBytes(encoded);
        files.push_back(f);
        return new LZWStream(fileRegion(f, 0, -1), predictor, columns, colors, bits, earlyChange);
    }

    std::string decode(const std::string& encoded, int earlyChange = 1) {
        LZWStream* s = open(encoded, earlyChange);
        s->restart();
        std::string out = readAll(s);
        delete s;
        return out;
    }

    // The .Z file that the stream writes for the encoded data.
    std::string converted(const std::string& encoded, int earlyChange) {
        // No restart here: writeCompressedFile is called on a newly made stream.
        LZWStream* s = open(encoded, earlyChange);
        FILE* out = tmpfile();
        s->writeCompressedFile(out);
        std::string bytes;
        // Stdio needs a reposition between writing and reading the same file. Below, c is an int
        // so that a 0xFF byte is not taken for EOF.
        rewind(out);
        for (int c; (c = fgetc(out)) != EOF;)
            bytes += static_cast<char>(c);
        fclose(out);
        delete s;
        return bytes;
    }

    ~LZWStreamTest() override {
        for (FILE* f : files)
            fclose(f);
    }

    std::pair<std::string, std::string> readWithMessages(const std::vector<int>& codes);

    std::unique_ptr<ScratchDirectory> scratch;
    std::unique_ptr<SettingsGuard> loud;
    std::string tempDir;
    std::string oldTmpdir;
    bool hadTmpdir = false;
    std::vector<FILE*> files;
};

TEST_F(LZWStreamTest, RepacksCodesIntoZFormat) {
    struct Row {
        const char* name;
        std::vector<int> codes;
        int earlyChange;
        // The PDF codes 65, 66, 258 become 65, 66, 257, because .Z entries start one lower, and
        // are packed in 9 bits with the lowest bit first. That gives 41 84 04 04 after the three
        // header bytes, with 256 and the end code left out.
        std::string zfile;
        std::string decoded;
    } rows[] = {
        {"abab", {256, 65, 66, 258, 257}, 1, "\x1f\x9d\x8c\x41\x84\x04\x04", "ABAB"},
        {"abab_early_change_0", {256, 65, 66, 258, 257}, 0, "\x1f\x9d\x8c\x41\x84\x04\x04", "ABAB"},
        {"leading_clears_dropped",
         {256, 256, 256, 65, 66, 257},
         1,
         std::string("\x1f\x9d\x8c\x41\x84\x00", 6),
         "AB"},
        {"no_end_code", {65, 66, 258}, 1, "\x1f\x9d\x8c\x41\x84\x04\x04", "ABAB"},
        {"only_end_code", {257}, 1, "\x1f\x9d\x8c", ""},
        {"largest_early_change",
         {256, 65, 66, 258, 257},
         INT_MAX,
         "\x1f\x9d\x8c\x41\x84\x04\x04",
         "ABAB"},
        {"smallest_early_change",
         {256, 65, 66, 258, 257},
         INT_MIN,
         "\x1f\x9d\x8c\x41\x84\x04\x04",
         "ABAB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string encoded = packMsbFirst(row.codes, 9);
        EXPECT_EQ(converted(encoded, row.earlyChange), row.zfile);
        EXPECT_EQ(decode(encoded, row.earlyChange), row.decoded);
    }
}

TEST_F(LZWStreamTest, DecodesWhatAnEncoderWrote) {
    // Long enough to run past a full table, so the widths from 9 to 12 bits and the CLEAR in
    // mid-stream are all used.
    std::string text = textData(300000, 7);
    std::string zfiles[2];
    for (int early : {0, 1}) {
        SCOPED_TRACE(early);
        std::string encoded = PdfLzwWriter(early).encode(text, true);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both 300000-byte strings.
        EXPECT_TRUE(decode(encoded, early) == text);
        zfiles[early] = converted(encoded, early);
    }
    EXPECT_TRUE(zfiles[0] == zfiles[1]) << "early change only moves the PDF widths";
}

// An encoder that never clears its full table goes on with 12-bit codes
// that keep meaning what the full table says.
TEST_F(LZWStreamTest, KeepsFullTableWithoutClear) {
    std::string text = textData(200000, 3);
    for (int early : {0, 1}) {
        SCOPED_TRACE(early);
        EXPECT_TRUE(decode(PdfLzwWriter(early).encode(text, false), early) == text);
    }
}

TEST_F(LZWStreamTest, EndsAfterWholeBlocks) {
    // The sizes lie on and around multiples of 256. Size 0 encodes to 256 and 257 alone and must
    // decode to an empty string.
    for (size_t size : {0, 1, 255, 256, 512, 1000}) {
        SCOPED_TRACE(size);
        std::string data = textData(size, static_cast<unsigned>(size));
        EXPECT_EQ(decode(PdfLzwWriter(1).encode(data, true)), data);
        EXPECT_TRUE(filesIn(tempDir).empty());
    }
}

TEST_F(LZWStreamTest, UndoesPredictor) {
    // two rows of three bytes under the PNG Up predictor (tag 2)
    std::string rows = std::string("\x02\x01\x02\x03", 4) + std::string("\x02\x01\x01\x01", 4);
    LZWStream* s = open(PdfLzwWriter(1).encode(rows, true), 1, 12, 3, 1, 8);
    s->restart();
    // The tag bytes are gone and the second row is added to the first: 1+1, 1+2, 1+3 gives 2, 3,
    // 4.
    EXPECT_EQ(readAll(s), std::string("\x01\x02\x03\x02\x03\x04", 6));
    delete s;
}

TEST_F(LZWStreamTest, LeavesNoTemporaryFileBehind) {
    std::string data = textData(100000, 5);
    LZWStream* s = open(PdfLzwWriter(1).encode(data, true));
    s->restart();
    // restart alone has to create the file, as nothing has been read yet. The ASSERT that follows
    // guards the uses of live[0].
    std::vector<std::string> live = filesIn(tempDir);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].substr(live[0].size() - 2), ".Z");
    struct stat st;
    ASSERT_EQ(stat((tempDir + "/" + live[0]).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Reads one byte so that the next restart comes while the data is partly read; that restart
    // must remove the old file and begin again at data[0].
    EXPECT_EQ(s->getNextChar(), data[0]);
    s->restart();
    EXPECT_EQ(filesIn(tempDir).size(), 1u);
    EXPECT_NE(filesIn(tempDir), live) << "a restart writes a new file";
    EXPECT_EQ(readAll(s), data);
    EXPECT_TRUE(filesIn(tempDir).empty()) << "the end of the data removes the file";
    // Two restarts with no read between them, then a delete before the end: neither file may stay
    // behind.
    s->restart();
    s->restart();
    EXPECT_EQ(s->peekChar(), data[0]);
    delete s;
    EXPECT_TRUE(filesIn(tempDir).empty());
}

// Restarts a stream over the codes and returns what it delivers and what
// was reported meanwhile, the decompressor's own messages included.
std::pair<std::string, std::string> LZWStreamTest::readWithMessages(const std::vector<int>& codes) {
    LZWStream* s = open(packMsbFirst(codes, 9));
    // The capture works on the file descriptor, so output of the child process is caught too. It
    // starts before restart and ends before the delete, so it covers starting and reading but not
    // the destructor.
    testing::internal::CaptureStderr();
    s->restart();
    std::string out = readAll(s);
    std::string err = testing::internal::GetCapturedStderr();
    delete s;
    return {out, err};
}

// The message names the file: fixed text around the random part of the name.
void expectMessageAboutFile(const std::string& err, const std::string& start) {
    EXPECT_EQ(err.substr(0, start.size()), start);
    EXPECT_EQ(err.substr(err.size() - 4), ".Z'\n");
}

TEST_F(LZWStreamTest, MissingDecompressorGivesEmptyStream) {
    LZWStream::useDecompressor("/nonexistent/shrinkle");
    auto [out, err] = readWithMessages({256, 65, 257});
    EXPECT_EQ(out, "");
    expectMessageAboutFile(err, "Error (4): Couldn't popen 'shrinkle -d -c " + tempDir +
                                    "/skrivel-lzw-");
    // The temporary file was written before the program failed to start, so the failure path has
    // to remove it as well.
    EXPECT_TRUE(filesIn(tempDir).empty());
}

TEST_F(LZWStreamTest, UnwritableTemporaryDirectoryGivesEmptyStream) {
    // Replaces the value from SetUp for this test; TearDown still restores the one saved there.
    setenv("TMPDIR", "/nonexistent-dir", 1);
    auto [out, err] = readWithMessages({256, 65, 257});
    EXPECT_EQ(out, "");
    expectMessageAboutFile(
        err, "Error (0): Couldn't open temporary file '/nonexistent-dir/skrivel-lzw-");
}

TEST_F(LZWStreamTest, CorruptDataGivesShortStream) {
    // a first code that is no byte: the decompressor refuses the file
    auto [out, err] = readWithMessages({300, 65, 257});
    EXPECT_EQ(out, "");
    // The whole captured text is compared, so the stream may add no message of its own to the
    // decompressor's.
    EXPECT_EQ(err, "unshrinkle: corrupt input\n");
    EXPECT_TRUE(filesIn(tempDir).empty());
}

} // namespace

namespace {

TEST_F(LZWStreamTest, OddTemporaryDirectoryGivesWayToTmp) {
    // The file name becomes part of a shell command, where the space and the semicolon would split
    // it. Such a directory must be passed over even though it exists and can be written.
    std::string odd = tempDir + "/odd dir;x";
    ASSERT_EQ(mkdir(odd.c_str(), 0700), 0);
    setenv("TMPDIR", odd.c_str(), 1);
    LZWStream* s = open(packMsbFirst({256, 65, 66, 258, 257}, 9));
    s->restart();
    // Must come before readAll: the end of the data removes the file, and the directory would then
    // look empty wherever the file had been.
    EXPECT_TRUE(filesIn(odd).empty());
    EXPECT_EQ(readAll(s), "ABAB");
    delete s;
    rmdir(odd.c_str());
}

} // namespace
