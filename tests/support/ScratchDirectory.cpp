/*
 * Makes a uniquely named directory for a test, writes files into it and removes it at the end.
 * Problems are reported as test failures rather than thrown; a directory that could not be made
 * leaves the stored path empty, which the destructor checks.
 */
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

ScratchDirectory::ScratchDirectory(const char* prefix) {
    std::error_code error;
    std::filesystem::path parent = std::filesystem::temp_directory_path(error);
    if (error) {
        ADD_FAILURE() << "no temporary directory: " << error.message();
        return;
    }
    std::string pattern = (parent / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X in place, so it needs a writable copy ending in a zero byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        ADD_FAILURE() << "could not make a directory like " << pattern;
        return;
    }
    dir = name.data();
}

ScratchDirectory::~ScratchDirectory() {
    if (dir.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    if (error)
        ADD_FAILURE() << "could not remove " << dir << ": " << error.message();
}

std::string ScratchDirectory::write(const std::string& name, const std::string& bytes) const {
    std::string path = file(name);
    // Opening with "wb" empties a file of that name that already exists.
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        ADD_FAILURE() << "could not write " << path;
        // ADD_FAILURE does not leave the function, so the return is needed to keep a null file
        // from fwrite.
        return path;
    }
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

std::string readWholeFile(const std::string& path) {
    FILE* in = fopen(path.c_str(), "rb");
    if (!in)
        return "(missing)";
    std::string bytes;
    char buffer[4096];
    size_t n;
    // The last block may be short, so only n bytes are appended: 5000 bytes arrive as 4096 and
    // 904.
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, n);
    fclose(in);
    return bytes;
}

// True for a directory as well, since only the success of stat counts.
bool fileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}
