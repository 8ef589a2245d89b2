// A directory of its own for one test or suite, made under the temporary
// directory of the environment (TMPDIR, /tmp when that is unset) and removed
// with everything in it when the object goes, so that no test leaves files
// behind or meets another's. No shell is involved in making or removing it.
//
// Beside it, the two file helpers the tests share: writing bytes to a named
// file and reading a file back whole.
#pragma once

#include <string>

class ScratchDirectory {
public:
    // prefix starts the directory's name, to tell whose it is.
    explicit ScratchDirectory(const char* prefix = "skrivel-test");
    ~ScratchDirectory();

    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // False when the directory could not be made (the test has failed then).
    bool isReady() const { return !dir.empty(); }
    const std::string& path() const { return dir; }
    // The path of name inside the directory; nothing is made.
    std::string file(const std::string& name) const { return dir + "/" + name; }
    // Writes bytes as the file name inside the directory; its path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string dir;
};

// The whole file, or "(missing)" when it cannot be opened: a missing file
// never passes for an empty one.
std::string readWholeFile(const std::string& path);

bool fileExists(const std::string& path);
