// Test fixtures that open PDF bytes the way the document does: a
// cross-reference table over a temporary file (OpenedTable), or a whole
// PdfDocument over a file in a scratch directory (OpenedDocument). Both capture what
// opening reports on standard error; loaded objects are compared as their
// objectText (support/ObjectText.h).
#pragma once

#include "pdf/PdfObject.h"

#include <cstdio>
#include <memory>
#include <string>

class PdfDocument;
class ScratchDirectory;
class XrefTable;

class OpenedTable {
public:
    explicit OpenedTable(const std::string& bytes);
    ~OpenedTable();

    // objectText of object num gen as loaded; messages of the load are added to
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
    // Holds the document's file; goes after the document.
    std::unique_ptr<ScratchDirectory> scratch;
};
