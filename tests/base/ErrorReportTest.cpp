/*
 * Captures standard error around one report and compares the whole line, newline included, with
 * reporting switched on and then off.
 */
#include "base/ErrorReport.h"
#include "support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string reported(int64_t pos, const char* arg) {
    testing::internal::CaptureStderr();
    reportError(pos, "Couldn't open file '%s'", arg);
    return testing::internal::GetCapturedStderr();
}
} // namespace

TEST(ErrorReport, Format) {
    SettingsGuard loud(false);
    // Negative positions leave the number out, an argument holding "%s" is printed as it is, and
    // 4294967296, which is 2 to the 32nd, shows that positions keep 64 bits.
    struct Row {
        int64_t pos;
        const char* arg;
        const char* line;
    } rows[] = {
        {0, "a", "Error (0): Couldn't open file 'a'\n"},
        {1234, "b", "Error (1234): Couldn't open file 'b'\n"},
        {-1, "c", "Error: Couldn't open file 'c'\n"},
        {-7, "100%s", "Error: Couldn't open file '100%s'\n"},
        {4294967296LL, "big", "Error (4294967296): Couldn't open file 'big'\n"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(reported(row.pos, row.arg), row.line);
}

TEST(ErrorReport, QuietWritesNothing) {
    SettingsGuard quiet(true);
    EXPECT_EQ(reported(5, "x"), "");
}
