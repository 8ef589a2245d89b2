/*
 * Tests the table-driven option parser: recognizing options, converting their values, removing
 * what was used from argv, and printing the usage text. tableFor() ties a table to a Targets
 * object, parse() turns strings into an argv and runs parseOptions(), and the tests compare the
 * targets with the arguments left over. Smaller tests call the text checks, the lookup and
 * takeOption() directly.
 */
#include "driver/OptionParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Targets of a table shaped like the converter's, reset per test.
struct Targets {
    int first = 1;
    int last = 0;
    int quiet = 0;
    double ratio = 1.5;
    // Room for three letters and the terminator, matching the size 4 given in the table.
    char ext[4] = {'p', 'n', 'g', '\0'};
};

// The rows point into *t, so t must outlive the table. The fourth column is the buffer size, which
// matters for the string option. A row with a null name ends the table, as no row count is passed
// along with it.
std::vector<OptionSpec> tableFor(Targets* t) {
    return {
        {"-f", OptInt, &t->first, 0, "first page to convert"},
        {"-l", OptInt, &t->last, 0, "last page to convert"},
        {"-q", OptFlag, &t->quiet, 0, "don't print any messages or errors"},
        {"-r", OptReal, &t->ratio, 0, "ratio"},
        {"-ext", OptString, t->ext, 4, "extension"},
        {"-shown", OptFlagShown, nullptr, 0, "listed only"},
        {nullptr, OptFlag, nullptr, 0, nullptr},
    };
}

// Runs parseOptions over args (program name first) and returns what remains.
struct Parsed {
    bool ok;
    std::vector<std::string> remaining;
};

// args is taken by value: the parser gets writable characters, and the strings stay alive while
// argv points into them.
Parsed parse(const std::vector<OptionSpec>& table, std::vector<std::string> args) {
    std::vector<char*> argv;
    // The loop variable must be a reference, or argv would point into a copy gone after each pass.
    // Taking &a[0] is valid for an empty string too, where it is the terminator.
    for (std::string& a : args)
        argv.push_back(&a[0]);
    // The null entry behind the last argument, as main() receives it.
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    Parsed result;
    result.ok = parseOptions(table.data(), &argc, argv.data());
    for (int i = 0; i < argc; ++i)
        result.remaining.push_back(argv[i]);
    // When arguments are removed, the closing null has to move down with the rest. With four
    // arguments of which two are used, argc is 2 and argv[2] must be null.
    EXPECT_EQ(argv[argc], nullptr);
    return result;
}

using Args = std::vector<std::string>;

} // namespace

TEST(OptionParser, ParseTable) {
    struct Row {
        const char* name;
        Args args;
        // False when a value is missing or malformed. The option itself is removed even then, but
        // a malformed value stays among the arguments and the target keeps its default: "-f x7"
        // leaves "x7" and first at 1.
        bool ok;
        // Includes the program name, which is skipped even if it looks like an option. The first
        // "--" is removed and stops the parsing, so a second one remains.
        Args remaining;
        // Values are bounded to what an int can hold, which is why the twenty-digit number ends as
        // 2147483647.
        int first, last, quiet;
        double ratio;
        std::string ext;
    } rows[] = {
        {"options around a file", {"p", "-q", "-f", "3", "a.pdf", "-l", "7"}, true, {"p", "a.pdf"},
         3, 7, 1, 1.5, "png"},
        {"int option last", {"p", "a.pdf", "-f"}, false, {"p", "a.pdf"}, 1, 0, 0, 1.5, "png"},
        {"malformed int stays", {"p", "-f", "x7"}, false, {"p", "x7"}, 1, 0, 0, 1.5, "png"},
        {"lone minus is zero", {"p", "-f", "-"}, true, {"p"}, 0, 0, 0, 1.5, "png"},
        {"empty int is zero", {"p", "-l", ""}, true, {"p"}, 1, 0, 0, 1.5, "png"},
        {"huge int is bounded", {"p", "-f", "99999999999999999999"}, true, {"p"}, 2147483647, 0,
         0, 1.5, "png"},
        {"negative int", {"p", "-f", "-4"}, true, {"p"}, -4, 0, 0, 1.5, "png"},
        {"later value wins", {"p", "-f", "2", "-f", "5"}, true, {"p"}, 5, 0, 0, 1.5, "png"},
        {"double dash ends", {"p", "--", "-q", "-f"}, true, {"p", "-q", "-f"}, 1, 0, 0, 1.5,
         "png"},
        {"double dash after option", {"p", "-q", "--", "--"}, true, {"p", "--"}, 1, 0, 1, 1.5,
         "png"},
        {"unknown dash argument stays", {"p", "-x", "a.pdf"}, true, {"p", "-x", "a.pdf"}, 1, 0, 0,
         1.5, "png"},
        {"shown rows never match", {"p", "-shown"}, true, {"p", "-shown"}, 1, 0, 0, 1.5, "png"},
        {"string cut to buffer", {"p", "-ext", "jpegxx"}, true, {"p"}, 1, 0, 0, 1.5, "jpe"},
        {"short string", {"p", "-ext", "gf"}, true, {"p"}, 1, 0, 0, 1.5, "gf"},
        {"string missing value", {"p", "-ext"}, false, {"p"}, 1, 0, 0, 1.5, "png"},
        {"real value", {"p", "-r", "-3.0E-2"}, true, {"p"}, 1, 0, 0, -0.03, "png"},
        {"malformed real", {"p", "-r", "1e+", "f"}, false, {"p", "1e+", "f"}, 1, 0, 0, 1.5,
         "png"},
        {"program name not looked at", {"-q"}, true, {"-q"}, 1, 0, 0, 1.5, "png"},
        {"no program name", {}, true, {}, 1, 0, 0, 1.5, "png"},
    };
    for (const Row& row : rows) {
        // New targets for each row, so that the expected values can count on the defaults for
        // options not given.
        Targets t;
        std::vector<OptionSpec> table = tableFor(&t);
        Parsed parsed = parse(table, row.args);
        EXPECT_EQ(parsed.ok, row.ok) << row.name;
        EXPECT_EQ(parsed.remaining, row.remaining) << row.name;
        EXPECT_EQ(t.first, row.first) << row.name;
        EXPECT_EQ(t.last, row.last) << row.name;
        EXPECT_EQ(t.quiet, row.quiet) << row.name;
        EXPECT_DOUBLE_EQ(t.ratio, row.ratio) << row.name;
        EXPECT_EQ(std::string(t.ext), row.ext) << row.name;
    }
}

// One optional sign and then digits up to the end. The digits may be missing, so "", "-" and "+"
// pass; the table above shows "" and "-" stored as 0. Spaces, a second sign and a decimal point
// are refused.
TEST(OptionParser, IntegerText) {
    struct Row {
        const char* text;
        bool accepted;
    } rows[] = {{"12", true}, {"-3", true}, {"+3", true}, {"", true}, {"-", true},
                {"+", true},  {"x7", false}, {"7x", false}, {"--3", false}, {"1.0", false},
                {" 1", false}};
    for (const Row& row : rows)
        EXPECT_EQ(isIntegerText(row.text), row.accepted) << "'" << row.text << "'";
}

// The number before an exponent may lack digits on either side of the point, and even "." or an
// empty text passes. An exponent is stricter: it needs at least one digit of its own, so "1e" and
// "1e+" fail, and "e5" fails for having nothing in front.
TEST(OptionParser, RealText) {
    struct Row {
        const char* text;
        bool accepted;
    } rows[] = {{"1.", true},   {".5", true},   {"2e10", true}, {"-3.0E-2", true}, {"+4", true},
                {"1e", false},  {"1e+", false}, {"e5", false},  {".", true},       {"", true},
                {"-", true},    {"1.2.3", false}, {"1e5x", false}, {"1E+07", true}};
    for (const Row& row : rows)
        EXPECT_EQ(isRealText(row.text), row.accepted) << "'" << row.text << "'";
}

TEST(OptionParser, FindOption) {
    Targets t;
    std::vector<OptionSpec> table = tableFor(&t);
    // The result is the address of the matching row itself, not a copy. Names must match exactly,
    // including case and trailing spaces, and rows meant for the usage text alone are not found.
    EXPECT_EQ(findOption(table.data(), "-f"), &table[0]);
    EXPECT_EQ(findOption(table.data(), "-ext"), &table[4]);
    EXPECT_EQ(findOption(table.data(), "-shown"), nullptr);
    EXPECT_EQ(findOption(table.data(), "-F"), nullptr);
    EXPECT_EQ(findOption(table.data(), "-f "), nullptr);
}

TEST(OptionParser, UnexpectedKindIsReportedAndIgnored) {
    int target = 0;
    // A kind the parser has no case for.
    OptionSpec row = {"-z", static_cast<OptionKind>(9), &target, 0, nullptr};
    char a0[] = "p", a1[] = "-z", a2[] = "x";
    char* argv[] = {a0, a1, a2, nullptr};
    int argc = 3;
    testing::internal::CaptureStderr();
    // Position 1 is where "-z" stands in argv. The call still counts as successful although it
    // prints a message.
    EXPECT_TRUE(takeOption(&row, 1, &argc, argv));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Internal error in arg table\n");
    // Only the option is removed. Since an unknown kind has no value, "x" moves down to position 1
    // and the target stays untouched.
    EXPECT_EQ(argc, 2);
    EXPECT_STREQ(argv[1], "x");
    EXPECT_EQ(target, 0);
}

TEST(OptionParser, UsageColumns) {
    // The variables merely fill the target column; what is compared is the printed text.
    int dummy = 0;
    char buffer[4] = "";
    double real = 0;
    OptionSpec table[] = {
        {"-noframes", OptFlag, &dummy, 0, "generate no frames"},
        {"-f", OptInt, &dummy, 0, "first page to convert"},
        {"-r", OptReal, &real, 0, "ratio"},
        {"-ext", OptString, buffer, 4, "extension"},
        {"-F", OptFlagShown, nullptr, 0, "shown flag"},
        {"-I", OptIntShown, nullptr, 0, "shown int"},
        {"-R", OptRealShown, nullptr, 0, nullptr},
        {"-S", OptStringShown, nullptr, 0, "shown string"},
        {"-X", static_cast<OptionKind>(8), nullptr, 0, "odd kind"},
        {nullptr, OptFlag, nullptr, 0, nullptr},
    };
    testing::internal::CaptureStderr();
    // The longest name, -noframes, has 9 characters, and 9 more make room for " <string>", so the
    // text after the name and placeholder starts at column 18. A row without a description is
    // padded the same but gets no colon, as -R shows.
    writeUsage("prog", "<in> [<out>]", table);
    // Starts at the -X row, the last before the end marker. The width is worked out anew from the
    // rows given: 2 + 9 = 11. A null argument text ends the first line after "[options]".
    writeUsage("prog", nullptr, table + 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Usage: prog [options] <in> [<out>]\n"
              "  -noframes         : generate no frames\n"
              "  -f <int>          : first page to convert\n"
              "  -r <fp>           : ratio\n"
              "  -ext <string>     : extension\n"
              "  -F                : shown flag\n"
              "  -I <int>          : shown int\n"
              "  -R <fp>           \n"
              "  -S <string>       : shown string\n"
              "  -X                : odd kind\n"
              "Usage: prog [options]\n"
              "  -X         : odd kind\n");
}
