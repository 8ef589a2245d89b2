// A small table-driven command-line parser. A program describes its options
// in an OptionSpec table that ends with a row whose option text is null;
// parseOptions() stores each option's value through its row and removes the
// option (and its value) from the argument vector, so that only positional
// arguments remain; writeUsage() prints the usage text from the same table.
// The parser knows nothing of any program's options: the table is the only
// link. It never stops the program: a malformed value only makes the result
// false, and the caller decides (normally by printing the usage text).
#pragma once

enum OptionKind : int {
    OptFlag = 0,        // no value; sets the int target to 1
    OptInt = 1,         // one integer value into the int target
    OptReal = 2,        // one floating-point value into the double target
    OptString = 3,      // one value copied into a char buffer of `size` bytes
    OptFlagShown = 4,   // kinds 4 to 7 are listed in the usage text like
    OptIntShown = 5,    // kinds 0 to 3 but never matched: the program
    OptRealShown = 6,   // handles those options itself
    OptStringShown = 7,
};

struct OptionSpec {
    const char* text;  // the exact argument that selects the row; null ends the table
    OptionKind kind;
    void* target;      // an int, a double or a char buffer, by kind
    int size;          // OptString: buffer size, terminating zero included
    const char* usage; // explanation for writeUsage, or null
};

// Removes every option found in argv[1..*argc-1] (and its value), storing the
// values; "--" is removed and ends the scan. True when every option found was
// well formed.
bool parseOptions(const OptionSpec* table, int* argc, char* argv[]);

// Writes "Usage: NAME [options] OTHER\n" and one aligned line per row to
// standard error; otherArgs may be null.
void writeUsage(const char* programName, const char* otherArgs, const OptionSpec* table);

// The first row of kind OptFlag to OptString whose text equals arg, or null.
const OptionSpec* findOption(const OptionSpec* table, const char* arg);

// Stores the value of the option at argv[i] and removes the option and the
// value it took from the vector. False when a required value is missing or
// malformed; the option itself is removed all the same.
bool takeOption(const OptionSpec* spec, int i, int* argc, char* argv[]);

// An optional sign followed by digits only (so "" and a lone sign pass).
bool isIntegerText(const char* s);
// An optional sign, digits, an optional "." and digits; behind at least one
// digit optionally "e" or "E", an optional sign and at least one digit (so
// "." and "" pass, "e5" and "1e" do not).
bool isRealText(const char* s);
