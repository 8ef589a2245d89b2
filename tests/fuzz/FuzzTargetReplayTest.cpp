// Replays every input that ever crashed or hung a fuzzing target
// (fuzz/regressions/<target>/) through the target's own entry point, in the
// ordinary sanitizer build: a regression shows as a sanitizer report or a
// hang here, without clang or libFuzzer. Every target also takes an empty
// input and a few stray bytes.
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzTargets.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d))
            if (entry->d_name[0] != '.')
                names.push_back(dir + "/" + entry->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Messages are off, so that standard error holds only what a sanitizer
// reports; one layout writes HTML on standard output.
void replay(const FuzzTarget& target, const std::string& bytes) {
    fuzzRunsQuietly = true;
    testing::internal::CaptureStdout();
    target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    testing::internal::GetCapturedStdout();
}

} // namespace

TEST(FuzzTargetReplay, EveryTargetTakesTrivialInputs) {
    const std::string inputs[] = {"", std::string(1, '\0'), "\xff\x01%PDF-1.4\n<<",
                                  std::string(64, '\x80')};
    for (const FuzzTarget* t = fuzzTargets; t->name; ++t)
        for (const std::string& input : inputs)
            replay(*t, input);
}

TEST(FuzzTargetReplay, KeptInputsStayHarmless) {
    int replayed = 0;
    for (const FuzzTarget* t = fuzzTargets; t->name; ++t)
        for (const std::string& path :
             filesIn(std::string(SKRIVEL_FUZZ_REGRESSIONS) + "/" + t->name)) {
            SCOPED_TRACE(path);
            replay(*t, bytesOf(path));
            ++replayed;
        }
    RecordProperty("replayed", replayed);
}

TEST(FuzzTargetReplay, NamesFindTheirTargets) {
    for (const FuzzTarget* t = fuzzTargets; t->name; ++t)
        EXPECT_EQ(findFuzzTarget(t->name), t);
    EXPECT_EQ(findFuzzTarget("nonesuch"), nullptr);
}
