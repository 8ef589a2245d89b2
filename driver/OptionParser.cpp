/*
 * Scans the argument vector once and compacts it in place. For each position findOption() picks a
 * row, takeOption() converts and stores the value, and removeArguments() closes the gap, so the
 * index advances only over arguments that match no row. A malformed value is remembered in the
 * result while the scan goes on, and later options still take effect.
 */
#include "driver/OptionParser.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* skipSign(const char* s) { return (*s == '-' || *s == '+') ? s + 1 : s; }

const char* typeTextOf(OptionKind kind) {
    switch (kind) {
    case OptInt:
    case OptIntShown:
        return " <int>";
    case OptReal:
    case OptRealShown:
        return " <fp>";
    case OptString:
    case OptStringShown:
        return " <string>";
    default:
        return "";
    }
}

// The standard conversion, bounded to the int range: a value too large for
// an int gives the nearest int instead of undefined behaviour.
int integerValueOf(const char* s) {
    // strtol itself stops at the limits of long, so even longer digit strings end at the nearest
    // int. An empty text or a lone sign, which isIntegerText() accepts, gives 0.
    long value = strtol(s, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Moves every argument behind argv[i + n - 1] down by n, keeping its order.
void removeArguments(int i, int n, int* argc, char* argv[]) {
    // Copying upwards reads each pointer before it is overwritten. With argc 5, i 1 and n 2,
    // argv[3] and argv[4] move to 1 and 2, and argc becomes 3.
    for (int j = i + n; j < *argc; ++j)
        argv[j - n] = argv[j];
    *argc -= n;
    // Keeps the vector ending in a null pointer, as main() received it.
    argv[*argc] = nullptr;
}

} // namespace

bool isIntegerText(const char* s) {
    s = skipSign(s);
    while (isDigit(*s))
        ++s;
    return *s == '\0';
}

bool isRealText(const char* s) {
    s = skipSign(s);
    int digits = 0;
    for (; isDigit(*s); ++s)
        ++digits;
    if (*s == '.')
        ++s;
    for (; isDigit(*s); ++s)
        ++digits;
    // An exponent counts only behind a digit: "-.5e3" passes, while "e5" stops at the "e" and
    // fails the final test.
    if (digits > 0 && (*s == 'e' || *s == 'E')) {
        s = skipSign(s + 1);
        if (!isDigit(*s))
            return false;
        while (isDigit(*s))
            ++s;
    }
    return *s == '\0';
}

const OptionSpec* findOption(const OptionSpec* table, const char* arg) {
    // Rows of kinds 4 to 7 are skipped, so their arguments stay in the vector for the program.
    for (const OptionSpec* row = table; row->text; ++row)
        if (row->kind <= OptString && strcmp(row->text, arg) == 0)
            return row;
    return nullptr;
}

bool takeOption(const OptionSpec* spec, int i, int* argc, char* argv[]) {
    bool hasValue = i + 1 < *argc;
    const char* value = hasValue ? argv[i + 1] : nullptr;
    // Stays 1 when a value is missing or malformed: "-f abc" loses only "-f", and "abc" is scanned
    // next as an argument of its own.
    int consumed = 1;
    bool ok = true;
    switch (spec->kind) {
    case OptFlag:
        *static_cast<int*>(spec->target) = 1;
        break;
    case OptInt:
        if (hasValue && isIntegerText(value)) {
            *static_cast<int*>(spec->target) = integerValueOf(value);
            consumed = 2;
        } else {
            ok = false;
        }
        break;
    case OptReal:
        if (hasValue && isRealText(value)) {
            *static_cast<double*>(spec->target) = strtod(value, nullptr);
            consumed = 2;
        } else {
            ok = false;
        }
        break;
    case OptString:
        // Any following argument is accepted, even one that looks like an option: "-ext -q" takes
        // "-q" as the extension.
        if (hasValue) {
            if (spec->size > 0) {
                char* buffer = static_cast<char*>(spec->target);
                strncpy(buffer, value, spec->size - 1);
                // strncpy writes no terminator when the value fills the space, so the last byte is
                // set here.
                buffer[spec->size - 1] = '\0';
            }
            consumed = 2;
        } else {
            ok = false;
        }
        break;
    default:
        fputs("Internal error in arg table\n", stderr);
        break;
    }
    removeArguments(i, consumed, argc, argv);
    return ok;
}

bool parseOptions(const OptionSpec* table, int* argc, char* argv[]) {
    bool ok = true;
    int i = 1;
    while (i < *argc) {
        // Whatever follows "--" stays positional, even when it matches a row. A "--" taken as a
        // string option's value never gets here.
        if (strcmp(argv[i], "--") == 0) {
            removeArguments(i, 1, argc, argv);
            return ok;
        }
        const OptionSpec* row = findOption(table, argv[i]);
        if (row) {
            // The arguments behind have moved into position i.
            if (!takeOption(row, i, argc, argv))
                ok = false;
        } else {
            ++i;
        }
    }
    return ok;
}

void writeUsage(const char* programName, const char* otherArgs, const OptionSpec* table) {
    int longest = 0;
    for (const OptionSpec* row = table; row->text; ++row) {
        int length = static_cast<int>(strlen(row->text));
        if (length > longest)
            longest = length;
    }
    fprintf(stderr, "Usage: %s [options]", programName);
    if (otherArgs)
        fprintf(stderr, " %s", otherArgs);
    fputc('\n', stderr);
    for (const OptionSpec* row = table; row->text; ++row) {
        // The 9 is the width of " <string>", the longest type text. With a longest option of 12
        // characters, "-f" gets a field of 19, and its colon lands in the same column as the
        // others.
        int field = longest - static_cast<int>(strlen(row->text)) + 9;
        fprintf(stderr, "  %s%-*s", row->text, field, typeTextOf(row->kind));
        if (row->usage)
            fprintf(stderr, ": %s", row->usage);
        fputc('\n', stderr);
    }
}
