/*
 * Checks PdfFunction from construction to evaluation, using sampled functions of one input. A test
 * starts from a valid set of dictionary entries and changes some of them. functionStream() moves
 * the set into a stream object, and build() constructs the function from that while capturing
 * stderr. The tests then compare the reported text, isValid() and the values that at() reads back.
 * build() hands over a function allocated with new even when it turned out invalid, so the tests
 * delete it themselves.
 */
#include "content/PdfFunction.h"

#include "TestObjects.h"

#include "base/Memory.h"

#include <gtest/gtest.h>

#include <string>

using namespace testobj;

namespace {

// Entries of a valid function: one input and one output over 0..1, two samples of 8 bits. Good for
// one stream only, because functionStream() moves the objects out, so tests make a new set per
// function.
struct Entries {
    PdfObject type = integer(0);
    PdfObject domain = array({integer(0), integer(1)});
    PdfObject range = array({integer(0), integer(1)});
    PdfObject size = array({integer(2)});
    PdfObject bits = integer(8);
    // Null here means that the key is left out of the dictionary altogether.
    PdfObject encode = null();
    PdfObject decode = null();
};

// Takes the value by copy so that a builder's temporary can be moved on into the slot; the rows
// below use it to swap a single entry.
void replace(PdfObject& slot, PdfObject value) {
    slot = std::move(value);
}

// The dictionary takes the entries over.
PdfObject functionStream(Entries& e, const std::string& samples) {
    // These five keys go in even when their object is null. The rows "no range" and "no
    // BitsPerSample" depend on that: the key is there, its value is null, and the function has to
    // report it as missing.
    PdfObject d = dict({{"FunctionType", e.type},
                        {"Domain", e.domain},
                        {"Range", e.range},
                        {"Size", e.size},
                        {"BitsPerSample", e.bits}});
    if (!e.encode.isNull())
        d.dictInsert(copyCString("Encode"), &e.encode);
    if (!e.decode.isNull())
        d.dictInsert(copyCString("Decode"), &e.decode);
    return stream(d, samples);
}

// Builds the function, returning what it reported.
std::string build(PdfObject obj, PdfFunction** out) {
    // Capturing has to start before the constructor runs, since that is where the messages are
    // written.
    testing::internal::CaptureStderr();
    *out = new PdfFunction(&obj);
    // Cleared before the first evaluation, so the function has to work without the caller's object
    // from here on.
    obj.clear();
    // Ends the capture as well; googletest allows one stderr capture at a time, so build() calls
    // must not nest.
    return testing::internal::GetCapturedStderr();
}

// Evaluates at x and returns one output. The buffer holds four values because that is the largest
// output count a function may have, and the -1 filling shows up as a wrong result if an output was
// not written, as the expected values are all 0 or more.
double at(PdfFunction* f, double x, int output = 0) {
    double in[1] = {x};
    double out[4] = {-1, -1, -1, -1};
    f->evaluate(in, out);
    return out[output];
}

} // namespace

TEST(PdfFunction, InterpolatesEightBitSamples) {
    Entries defaults;
    PdfFunction* f;
    // The length 2 is given explicitly because the first sample is a zero byte, which would end a
    // plain C string.
    EXPECT_EQ(build(functionStream(defaults, std::string("\x00\xFF", 2)), &f), "");
    ASSERT_TRUE(f->isValid());
    EXPECT_EQ(f->inputCount(), 1);
    EXPECT_EQ(f->outputCount(), 1);
    struct Row {
        const char* name;
        double x, y;
    } rows[] = {
        {"start", 0, 0},         {"quarter", 0.25, 0.25}, {"end", 1, 1},
        {"below domain", -3, 0}, {"above domain", 9, 1},
    };
    // With samples 0 and 255, x = 0.25 lies a quarter of the way between them: 63.75 / 255 = 0.25.
    // Inputs outside the domain are moved to its nearer end, so -3 reads as 0 and 9 as 1.
    for (const Row& row : rows)
        EXPECT_NEAR(at(f, row.x), row.y, 1e-12) << row.name;
    // Copy and original are both deleted, so they must not both free the same data.
    PdfFunction* copy = f->copy();
    EXPECT_NEAR(at(copy, 0.5), 0.5, 1e-12);
    delete copy;
    delete f;
}

// Samples are packed without gaps, highest bit first, and divided by the largest value of their
// width. For 1 bit, 0x40 is 01000000, giving 0 and then 1. For 12 bits, 00 08 00 splits into 0x000
// and 0x800, so the second value is 2048 / 4095. The 32-bit row has its top bit set and would turn
// negative in a signed int.
TEST(PdfFunction, SampleWidths) {
    struct Row {
        const char* name;
        int bits;
        std::string samples;
        double second;
    } rows[] = {
        {"1 bit", 1, std::string("\x40", 1), 1},
        {"4 bits", 4, std::string("\x0F", 1), 1},
        {"4 bits half", 4, std::string("\x05", 1), 5 / 15.0},
        {"12 bits straddle bytes", 12, std::string("\x00\x08\x00", 3), 2048 / 4095.0},
        {"16 bits", 16, std::string("\x00\x00\x80\x00", 4), 32768 / 65535.0},
        {"24 bits", 24, std::string("\x00\x00\x00\xFF\xFF\xFF", 6), 1},
        {"32 bits", 32, std::string("\x00\x00\x00\x00\x80\x00\x00\x00", 8),
         2147483648.0 / 4294967295.0},
    };
    for (const Row& row : rows) {
        Entries e;
        replace(e.bits, integer(row.bits));
        PdfFunction* f;
        EXPECT_EQ(build(functionStream(e, row.samples), &f), "") << row.name;
        ASSERT_TRUE(f->isValid()) << row.name;
        EXPECT_NEAR(at(f, 0), 0, 1e-12) << row.name;
        EXPECT_NEAR(at(f, 1), row.second, 1e-12) << row.name;
        delete f;
    }
}

TEST(PdfFunction, EncodeDecodeAndRange) {
    Entries e;
    replace(e.size, array({integer(3)}));
    // Two pairs make two outputs. The second pair ends at 0.5, below what decode can yield, so
    // that the clamping becomes visible.
    replace(e.range, array({integer(0), integer(10), integer(0), real(0.5)}));
    replace(e.decode, array({integer(0), integer(10), integer(0), integer(1)}));
    replace(e.encode, array({integer(2), integer(0)}));
    PdfFunction* f;
    // Samples per point: (0, 0), (127.5ish, 1), (255, 1).
    EXPECT_EQ(build(functionStream(e, std::string("\x00\x00\x80\xFF\xFF\xFF", 6)), &f), "");
    ASSERT_TRUE(f->isValid());
    EXPECT_EQ(f->outputCount(), 2);
    // Encode reverses the samples: x 0 reads sample 2, x 1 reads sample 0.
    EXPECT_NEAR(at(f, 0, 0), 10, 1e-12);
    EXPECT_NEAR(at(f, 1, 0), 0, 1e-12);
    // Encode maps 0.5 to 2 + 0.5 * (0 - 2) = 1, exactly the middle point. Its first byte is 0x80,
    // or 128, and decoding to 0..10 gives 128 / 255 * 10.
    EXPECT_NEAR(at(f, 0.5, 0), 1280 / 255.0, 1e-12);
    // Decoded 1, clamped to the range's 0.5.
    EXPECT_NEAR(at(f, 0, 1), 0.5, 1e-12);
    delete f;
}

// Each row spoils one entry of an otherwise valid set, so the message can come from that entry
// alone.
TEST(PdfFunction, InvalidFunctionsAndTheirMessages) {
    struct Row {
        const char* name;
        // A plain function pointer suffices because the lambdas capture nothing.
        void (*change)(Entries& e);
        const char* message;
    } rows[] = {
        {"exponential type", [](Entries& e) { replace(e.type, integer(2)); },
         "Unknown function type"},
        {"domain not an array", [](Entries& e) { replace(e.domain, integer(0)); },
         "Function is missing domain"},
        {"two inputs",
         [](Entries& e) {
             // Two pairs of bounds stand for two inputs.
             replace(e.domain, array({integer(0), integer(1), integer(0), integer(1)}));
         },
         "Functions with more than 1 input are unsupported"},
        {"domain holds a name",
         [](Entries& e) {
             replace(e.domain, array({integer(0), name("x")}));
         },
         "Illegal value in function domain array"},
        {"equal domain bounds",
         [](Entries& e) {
             // The bounds are compared by value, so integer 1 and real 1 count as equal. An empty
             // interval has no width to interpolate over.
             replace(e.domain, array({integer(1), real(1)}));
         },
         "Illegal value in function domain array"},
        {"no range", [](Entries& e) { replace(e.range, null()); }, "Function is missing range"},
        {"five outputs",
         [](Entries& e) {
             // Ten numbers are five pairs, one output more than the limit of four.
             replace(e.range, array({integer(0), integer(1), integer(0), integer(1), integer(0),
                                     integer(1), integer(0), integer(1), integer(0), integer(1)}));
         },
         "Functions with more than 4 outputs are unsupported"},
        {"range holds a string",
         [](Entries& e) {
             replace(e.range, array({integer(0), string("1")}));
         },
         "Illegal value in function range array"},
        {"size too long",
         [](Entries& e) {
             replace(e.size, array({integer(2), integer(2)}));
         },
         "Function has missing or invalid size array"},
        {"real size", [](Entries& e) { replace(e.size, array({real(2)})); },
         "Illegal value in function size array"},
        {"size 0", [](Entries& e) { replace(e.size, array({integer(0)})); },
         "Illegal value in function size array"},
        {"size above the bound",
         [](Entries& e) { replace(e.size, array({integer(PdfFunction::maxSize + 1)})); },
         "Illegal value in function size array"},
        {"no BitsPerSample", [](Entries& e) { replace(e.bits, null()); },
         "Function has missing or invalid BitsPerSample"},
        {"BitsPerSample 0", [](Entries& e) { replace(e.bits, integer(0)); },
         "Function has missing or invalid BitsPerSample"},
        {"BitsPerSample 33", [](Entries& e) { replace(e.bits, integer(33)); },
         "Function has missing or invalid BitsPerSample"},
        {"encode holds a name",
         [](Entries& e) {
             replace(e.encode, array({integer(0), name("x")}));
         },
         "Illegal value in function encode array"},
        {"decode holds a boolean",
         [](Entries& e) {
             replace(e.decode, array({boolean(true), integer(1)}));
         },
         "Illegal value in function decode array"},
        {"samples cut short",
         [](Entries& e) { replace(e.size, array({integer(PdfFunction::maxSize)})); },
         "Function has too few samples"},
    };
    // The last row asks for maxSize samples and gets as far as the sample check, while maxSize + 1
    // is refused as a size: the bound itself is allowed. The other rows leave the two bytes
    // sufficient or fail before they matter.
    for (const Row& row : rows) {
        Entries e;
        row.change(e);
        PdfFunction* f;
        std::string reported = build(functionStream(e, std::string("\x00\xFF", 2)), &f);
        // Comparing the whole text also proves that construction reports one error and no
        // follow-up messages.
        EXPECT_EQ(reported, std::string("Error: ") + row.message + "\n") << row.name;
        EXPECT_FALSE(f->isValid()) << row.name;
        delete f;
    }

    PdfFunction* f;
    // An object that is no dictionary or stream at all is refused before its entries are looked
    // up.
    EXPECT_EQ(build(integer(3), &f), "Error: Expected function dictionary\n");
    EXPECT_FALSE(f->isValid());
    delete f;
}
