// Placeholder for the cross-reference table: it knows no objects yet, so
// every reference loads as null. It fixes the two names the object model
// resolves through, loadObject() and the process-wide activeXrefTable.
#pragma once

class PdfObject;

class XrefTable {
public:
    // Fills out (empty) with object num, generation gen; null when unknown.
    void loadObject(int num, int gen, PdfObject* out);
};

// The table through which references are resolved; none at start.
extern XrefTable* activeXrefTable;
