/*
 * Maps target names to entry points, through a linear search with an exact, case-sensitive match.
 */
#include "fuzz/FuzzTargets.h"

#include <cstring>

const FuzzTarget fuzzTargets[] = {
    {"lexer", fuzzLexer},
    {"xref", fuzzXref},
    {"flate", fuzzFlate},
    {"lzw", fuzzLzw},
    {"asciihex", fuzzAsciiHex},
    {"ascii85", fuzzAscii85},
    {"runlength", fuzzRunLength},
    {"ccittfax", fuzzCcittFax},
    {"dct", fuzzDct},
    {"predictor", fuzzPredictor},
    {"type1", fuzzType1},
    {"cff", fuzzCff},
    {"content", fuzzContent},
    {"converter", fuzzConverter},
    {"expander", fuzzExpander},
    {nullptr, nullptr},
};

const FuzzTarget* findFuzzTarget(const char* name) {
    // The null name ends the walk before strcmp could be handed it, so that row has to stay last.
    for (const FuzzTarget* t = fuzzTargets; t->name; ++t)
        if (strcmp(t->name, name) == 0)
            return t;
    return nullptr;
}
