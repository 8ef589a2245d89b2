// Test fixtures that open PDF bytes the way the document does: a
// cross-reference table over a temporary file (OpenedTable), or a whole
// PdfDocument over a named temporary file (OpenedDocument). Both capture what
// opening reports on standard error, and describe() turns a loaded object
// into a short text for comparisons.
#pragma once

#include "pdf/PdfObject.h"

#include <cstdio>
#include <string>

class PdfDocument;
class XrefTable;

// "integer 5", "real 2.5", "name Page", "string (abc)", "ref 3 0", or the
// kind name alone for every other kind.
std::string describe(const PdfObject& obj);

class OpenedTable {
public:
    explicit OpenedTable(const std::string& bytes);
    ~OpenedTable();

    // Object num gen loaded and described; messages of the load are added to
    // loadMessages.
    std::string load(int num, int gen = 0);

    XrefTable* table;
    std::string messages;
    std::string loadMessages;

private:
    FILE* file;
};

class OpenedDocument {
public:
    explicit OpenedDocument(const std::string& bytes);
    ~OpenedDocument();

    PdfDocument* document;
    std::string messages;

private:
    std::string path;
};
