/*
 * Opens PDF bytes held in a temporary or scratch file and keeps what standard error received
 * meanwhile. Each capture is started before the work and fetched right after it, since only one
 * can be active at a time.
 */
#include "support/OpenedPdf.h"

#include "pdf/PdfDocument.h"
#include "pdf/XrefTable.h"
#include "stream/FileStream.h"
#include "support/ByteFile.h"
#include "support/ObjectText.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

namespace {

void startCapture() {
    testing::internal::CaptureStderr();
}

} // namespace

OpenedTable::OpenedTable(const std::string& bytes) : table(nullptr), file(fileWithBytes(bytes)) {
    startCapture();
    FileStream* whole = fileRegion(file, 0, -1);
    whole->findHeader();
    // The global table is reset before a new one is built, so that nothing left by an earlier test
    // is used.
    activeXrefTable = nullptr;
    table = new XrefTable(whole);
    delete whole;
    messages = testing::internal::GetCapturedStderr();
}

OpenedTable::~OpenedTable() {
    // The table goes before the file it was opened over is closed.
    delete table;
    fclose(file);
}

std::string OpenedTable::load(int num, int gen) {
    startCapture();
    PdfObject obj;
    table->loadObject(num, gen, &obj);
    // The text is taken before clear gives up the object's contents.
    std::string text = objectText(obj);
    obj.clear();
    loadMessages += testing::internal::GetCapturedStderr();
    return text;
}

OpenedDocument::OpenedDocument(const std::string& bytes)
    : document(nullptr), scratch(new ScratchDirectory("skrivel-doc")) {
    std::string path = scratch->write("document.pdf", bytes);
    startCapture();
    activeXrefTable = nullptr;
    document = new PdfDocument(new ByteString(path.c_str()));
    messages = testing::internal::GetCapturedStderr();
}

OpenedDocument::~OpenedDocument() {
    delete document;
}
