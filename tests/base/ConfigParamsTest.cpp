/*
 * Checks path joining and the loading of font directories from a configuration file in the home
 * directory. The settings are global, so the tests work through ScratchHome, which points HOME at
 * a scratch directory and on destruction restores it and frees the loaded settings. A typical test
 * writes the file, calls loadConfig and compares the list that searchPath collects.
 */
#include "base/ConfigParams.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

TEST(ConfigParams, JoinPath) {
    // A ".." cuts the path back to its parent instead of being appended, and a backslash separates
    // as a slash does: "a/b\c" gives "a/b". The root stays "/", and a path with nothing to cut
    // becomes "..".
    struct Row {
        const char* path;
        const char* name;
        const char* joined;
    } rows[] = {
        {"/usr/lib", "..", "/usr"},
        {"/usr", "..", "/"},
        {"a:/x", "..", "a:/"},
        {"abc", "..", ".."},
        {"dir", "f", "dir/f"},
        {"dir\\", "f", "dir\\f"},
        {"", "f", "f"},
        {"dir/", "f", "dir/f"},
        {"dir", ".", "dir"},
        {"/usr/lib/", "..", "/usr"},
        {"c:x", "..", "c"},
        {"\\x", "..", "\\"},
        {"", "..", ".."},
        {"a/b\\c", "..", "a/b"},
        {"/", "..", "/"},
        {"x", "..", ".."},
    };
    for (const Row& row : rows) {
        std::unique_ptr<ByteString> path(new ByteString(row.path));
        // The path is changed in place and returned, so the result needs no owner of its own.
        EXPECT_EQ(joinPath(path.get(), row.name), path.get());
        EXPECT_STREQ(path->cString(), row.joined) << row.path << " + " << row.name;
    }
}

namespace {

// A scratch home directory for one test; HOME is restored afterwards.
class ScratchHome {
public:
    ScratchHome() : scratch("configtest"), dir(scratch.path()) {
        const char* old = getenv("HOME");
        hadHome = old != nullptr;
        // Copied at once, since the setenv below may invalidate the pointer from getenv.
        if (old)
            oldHome = old;
        setenv("HOME", dir.c_str(), 1);
    }
    ~ScratchHome() {
        if (hadHome)
            setenv("HOME", oldHome.c_str(), 1);
        else
            unsetenv("HOME");
        freeConfig();
    }
    void write(const std::string& text) { scratch.write(".dorvikrc", text); }

    // Must stay declared before dir, which is initialized from its path.
    ScratchDirectory scratch;
    std::string dir;

private:
    bool hadHome;
    std::string oldHome;
};

std::vector<std::string> searchPath() {
    std::vector<std::string> dirs;
    // The list ends with a null pointer. The names are copied, so the result outlives a later load
    // or freeConfig.
    for (ByteString* const* d = fontSearchPath(); *d; ++d)
        dirs.push_back((*d)->cString());
    return dirs;
}

using Dirs = std::vector<std::string>;

} // namespace

TEST(ConfigParams, Lines) {
    // Long lines are parsed in pieces, each like a line of its own. After 254 filler bytes a new
    // piece starts right at "fontpath" and counts; after 250 the break falls behind " fon", and
    // "tpath" is no keyword. The row with a zero byte passes its length, 26, because a plain
    // literal would end at that byte.
    struct Row {
        const char* name;
        std::string text;
        Dirs dirs;
    } rows[] = {
        {"in order", "fontpath /a\nfontpath /b\nfontpath /c\n", {"/a", "/b", "/c"}},
        {"second word only", "fontpath /a /b\n", {"/a"}},
        {"leading blanks", " \t fontpath\t/a\r\n", {"/a"}},
        {"case matters", "FONTPATH /a\nfontpaths /b\nfont /c\n", {}},
        {"no directory", "fontpath\nfontpath   \n", {}},
        {"comment is just another word", "# fontpath /a\n#fontpath /b\n", {}},
        {"empty lines", "\n\n   \n", {}},
        {"no final newline", "fontpath /last", {"/last"}},
        {"long line cut inside a word", std::string(250, 'x') + " fontpath /p\n", {}},
        {"piece starting with fontpath", std::string(254, 'x') + "fontpath /p\n", {"/p"}},
        {"zero byte in a line", std::string("fontpath /a\0b\nfontpath /c\n", 26), {"/a", "/c"}},
    };
    for (const Row& row : rows) {
        // A new home per row frees the settings in between, so no row sees the directories of the
        // one before.
        ScratchHome home;
        home.write(row.text);
        loadConfig(".dorvikrc");
        EXPECT_EQ(searchPath(), row.dirs) << row.name;
    }
}

TEST(ConfigParams, GrowsBeforeTheTerminatingSlotIsNeeded) {
    ScratchHome home;
    std::string text;
    std::vector<int> capacities;
    for (int n = 1; n <= 16; ++n) {
        text += "fontpath /d" + std::to_string(n) + "\n";
        home.write(text);
        loadConfig(".dorvikrc");
        // The file is reloaded with n lines each time and the count is n, so a load replaces the
        // earlier entries instead of adding to them.
        EXPECT_EQ(configParams.count, n);
        capacities.push_back(configParams.capacity);
    }
    // The closing null needs a slot too: 7 entries fit in 8, but the 8th raises the capacity to 16
    // and the 16th to 24.
    EXPECT_EQ(capacities,
              (std::vector<int>{8, 8, 8, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 24}));
    EXPECT_EQ(searchPath().back(), "/d16");
}

TEST(ConfigParams, MissingFileGivesEmptyPath) {
    ScratchHome home;
    loadConfig(".dorvikrc");
    EXPECT_EQ(configParams.capacity, 8);
    EXPECT_TRUE(searchPath().empty());
    freeConfig();
    // Even after freeConfig the list must be readable and end at once, as searchPath reads its
    // first slot unchecked.
    EXPECT_TRUE(searchPath().empty());
}

TEST(ConfigParams, HomeDirectory) {
    ScratchHome home;
    std::unique_ptr<ByteString> h(homeDirectory());
    EXPECT_EQ(std::string(h->cString()), home.dir);
    unsetenv("HOME");
    h.reset(homeDirectory());
    EXPECT_STREQ(h->cString(), ".");
}

TEST(ConfigParams, HomeUnsetReadsCurrentDirectory) {
    ScratchHome home;
    home.write("fontpath /here\n");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(home.dir.c_str()), 0);
    unsetenv("HOME");
    loadConfig(".dorvikrc");
    // The working directory is put back before the result is checked, so the tests that follow
    // start from the usual place.
    EXPECT_EQ(chdir(cwd), 0);
    EXPECT_EQ(searchPath(), Dirs{"/here"});
}
