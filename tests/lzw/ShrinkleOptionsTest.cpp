/*
 * Checks how the program name and the command line turn into options. Each test calls parse, which
 * builds an argv, applies the program name and then the arguments to one fresh ShrinkleOptions,
 * and returns the options with the outcome and the refused letter. Tables of cases cover the value
 * of -b, quiet mode and program names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lzw/ShrinkleOptions.h"

namespace {

struct ParseResult {
    ParseOutcome outcome;
    ShrinkleOptions options;
    char badFlag;
};

// The words are taken by value because argv needs writable characters, and the copies must live
// until parseArguments is done.
ParseResult parse(std::vector<std::string> words, const char* programName = "shrinkle") {
    std::vector<char*> argv;
    std::string name = programName;
    argv.push_back(&name[0]);
    for (std::string& word : words)
        argv.push_back(&word[0]);
    ParseResult result{ParseOutcome::Run, ShrinkleOptions(), 0};
    // The name goes first, so the flags work on top of what it has set.
    applyProgramName(programName, &result.options);
    result.outcome = parseArguments(static_cast<int>(argv.size()), argv.data(), &result.options,
                                    &result.badFlag);
    return result;
}

// Values are held between 9 and 16: 20 becomes 16 and 4 becomes 9. Text without leading digits
// ends at 9 as well, while 12abc counts as 12. The value may follow other letters in the same
// word, as in -db13.
TEST(ShrinkleOptions, ReadsMaxbits) {
    const struct {
        const char* name;
        std::vector<std::string> words;
        int maxbits;
    } cases[] = {
        {"default", {}, 16},
        {"joined", {"-b12"}, 12},
        {"separate", {"-b", "12"}, 12},
        {"above_16", {"-b20"}, 16},
        {"below_9", {"-b", "4"}, 9},
        {"not_a_number", {"-bx"}, 9},
        {"after_letters", {"-db13"}, 13},
        {"last_wins", {"-b10", "-b11"}, 11},
        {"leading_digits", {"-b12abc"}, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParseResult r = parse(c.words);
        EXPECT_EQ(r.outcome, ParseOutcome::Run);
        EXPECT_EQ(r.options.maxbits, c.maxbits);
    }
}

TEST(ShrinkleOptions, SetsFlags) {
    ParseResult r = parse({"-dc", "a", "-fv", "-", "b", "-nCr"});
    ASSERT_EQ(r.outcome, ParseOutcome::Run);
    EXPECT_TRUE(r.options.expand);
    EXPECT_TRUE(r.options.toStdout);
    EXPECT_TRUE(r.options.force);
    EXPECT_TRUE(r.options.overwrite);
    EXPECT_FALSE(r.options.quiet);
    EXPECT_TRUE(r.options.noHeader);
    EXPECT_FALSE(r.options.blockMode);
    EXPECT_TRUE(r.options.recursive);
    // The lone dash is neither refused nor kept as a file name, and files may stand between flags.
    EXPECT_EQ(r.options.files, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(parse({"-v", "-q"}).options.quiet);
    EXPECT_TRUE(parse({"-F", "-R"}).options.force);
}

// Quiet is the default; only a -q on the command line (the last of -q and
// -v) also silences the messages about skipped inputs.
TEST(ShrinkleOptions, QuietAskedForOnTheCommandLine) {
    // The first two rows differ in quietAsked alone, which is why quiet by itself can't tell a
    // default from a request.
    const struct {
        const char* name;
        std::vector<std::string> words;
        bool quiet, quietAsked;
    } cases[] = {
        {"default", {}, true, false},
        {"q", {"-q"}, true, true},
        {"v", {"-v"}, false, false},
        {"q_then_v", {"-qv"}, false, false},
        {"v_then_q", {"-v", "-q"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParseResult r = parse(c.words);
        EXPECT_EQ(r.options.quiet, c.quiet);
        EXPECT_EQ(r.options.quietAsked, c.quietAsked);
    }
}

TEST(ShrinkleOptions, RefusesBadArguments) {
    ParseResult unknown = parse({"-dx"});
    EXPECT_EQ(unknown.outcome, ParseOutcome::UnknownFlag);
    // The letter reported is the one that failed, not the valid d before it.
    EXPECT_EQ(unknown.badFlag, 'x');
    EXPECT_EQ(parse({"-b"}).outcome, ParseOutcome::MissingMaxbits);
    // A file name in front doesn't serve as the value; it has to come after the b.
    EXPECT_EQ(parse({"a", "-db"}).outcome, ParseOutcome::MissingMaxbits);
}

// The part after the last slash decides, and it has to match in full: unshrinkle2 sets nothing,
// and neither does a directory called unshrinkle.
TEST(ShrinkleOptions, ProgramNames) {
    const struct {
        const char* name;
        bool expand, toStdout;
    } cases[] = {{"shrinkle", false, false},    {"/usr/bin/unshrinkle", true, false},
                 {"shrinklecat", true, true},   {"./bin/shrinklecat", true, true},
                 {"unshrinkle2", false, false}, {"unshrinkle/shrinkle", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParseResult r = parse({}, c.name);
        EXPECT_EQ(r.options.expand, c.expand);
        EXPECT_EQ(r.options.toStdout, c.toStdout);
    }
}

} // namespace
