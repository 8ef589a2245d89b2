/*
 * Counts entries against one limit for the whole process.
 */
#include "fonts/MapEntryBudget.h"

long MapEntryBudget::used = 0;
long MapEntryBudget::limit = MapEntryBudget::defaultLimit;

bool MapEntryBudget::take() {
    if (used >= limit)
        return false;
    ++used;
    return true;
}

void MapEntryBudget::giveBack(long entries) {
    // Stops at zero: giving back 5 with 3 used leaves 0.
    used -= entries < used ? entries : used;
}
