/*
 * Holds constant tables of font metrics and the two ways to pick from them: an exact name search
 * over the standard fonts, and an index computed from style flags for the substitute widths.
 */
#include "fonts/StandardFonts.h"

#include "fonts/BuiltinEncodings.h"
#include "fonts/StandardFontTables.h"

#include <cstring>

// Widths and encoding in a row belong together, as one code indexes both.
const StandardFont standardFonts[standardFontCount] = {
    {"Courier", courierWidths, &standardLatinEncoding},
    {"Courier-Bold", courierBoldWidths, &standardLatinEncoding},
    {"Courier-BoldOblique", courierBoldObliqueWidths, &standardLatinEncoding},
    {"Courier-Oblique", courierObliqueWidths, &standardLatinEncoding},
    {"Helvetica", helveticaWidths, &standardLatinEncoding},
    {"Helvetica-Bold", helveticaBoldWidths, &standardLatinEncoding},
    {"Helvetica-BoldOblique", helveticaBoldObliqueWidths, &standardLatinEncoding},
    {"Helvetica-Oblique", helveticaObliqueWidths, &standardLatinEncoding},
    {"Symbol", symbolWidths, &symbolEncoding},
    {"Times-Bold", timesBoldWidths, &standardLatinEncoding},
    {"Times-BoldItalic", timesBoldItalicWidths, &standardLatinEncoding},
    {"Times-Italic", timesItalicWidths, &standardLatinEncoding},
    {"Times-Roman", timesRomanWidths, &standardLatinEncoding},
    {"ZapfDingbats", zapfDingbatsWidths, &zapfDingbatsEncoding},
};

// The order must match substitutionIndex: four per family, as plain, italic, bold, bold italic.
static const uint16_t* const substitutionTables[substitutionCount] = {
    courierWidths,    courierObliqueWidths,   courierBoldWidths,   courierBoldObliqueWidths,
    helveticaWidths,  helveticaObliqueWidths, helveticaBoldWidths, helveticaBoldObliqueWidths,
    timesRomanWidths, timesItalicWidths,      timesBoldWidths,     timesBoldItalicWidths,
};

int findStandardFont(const char* name, int n) {
    for (int i = 0; i < standardFontCount; ++i) {
        const char* candidate = standardFonts[i].name;
        // Comparing lengths first keeps "Courier" from matching "Courier-Bold", and name needs no
        // terminator.
        if (static_cast<int>(strlen(candidate)) == n && memcmp(candidate, name, n) == 0)
            return i;
    }
    return -1;
}

int substitutionIndex(bool fixedPitch, bool serif, bool bold, bool italic) {
    // Fixed pitch wins over serif. A serif bold italic font gives 8 + 2 + 1 = 11, the
    // Times-BoldItalic widths.
    int base = fixedPitch ? 0 : serif ? 8 : 4;
    return base + (bold ? 2 : 0) + (italic ? 1 : 0);
}

const uint16_t* substitutionWidths(int index) {
    // The index is not checked and must lie in 0 to 11, as substitutionIndex results do.
    return substitutionTables[index];
}
