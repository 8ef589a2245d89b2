#include "support/OpenedPdf.h"

#include "base/ErrorReport.h"
#include "base/Settings.h"
#include "pdf/PdfDocument.h"
#include "pdf/XrefTable.h"
#include "stream/FileStream.h"
#include "support/ByteFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

void startCapture() {
    settings.quiet = 0;
    initErrorReporting();
    testing::internal::CaptureStderr();
}

} // namespace

std::string describe(const PdfObject& obj) {
    char text[64];
    switch (obj.kind()) {
    case ObjectKind::Integer:
        return "integer " + std::to_string(obj.intValue());
    case ObjectKind::Real:
        snprintf(text, sizeof text, "real %g", obj.realValue());
        return text;
    case ObjectKind::Name:
        return std::string("name ") + obj.nameText();
    case ObjectKind::String:
        return "string (" +
               std::string(obj.stringValue()->cString(), obj.stringValue()->getLength()) + ")";
    case ObjectKind::Ref:
        return "ref " + std::to_string(obj.refNumber()) + " " + std::to_string(obj.refGeneration());
    default:
        return obj.kindName();
    }
}

OpenedTable::OpenedTable(const std::string& bytes) : table(nullptr), file(fileWithBytes(bytes)) {
    startCapture();
    PdfObject noDict;
    noDict.setNull();
    FileStream* whole = new FileStream(file, 0, -1, &noDict);
    whole->findHeader();
    activeXrefTable = nullptr;
    table = new XrefTable(whole);
    delete whole;
    messages = testing::internal::GetCapturedStderr();
}

OpenedTable::~OpenedTable() {
    delete table;
    fclose(file);
}

std::string OpenedTable::load(int num, int gen) {
    startCapture();
    PdfObject obj;
    table->loadObject(num, gen, &obj);
    std::string text = describe(obj);
    obj.clear();
    loadMessages += testing::internal::GetCapturedStderr();
    return text;
}

OpenedDocument::OpenedDocument(const std::string& bytes) : document(nullptr) {
    char name[] = "/tmp/skrivel-docXXXXXX";
    int fd = mkstemp(name);
    path = name;
    if (fd >= 0) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        (void)written;
        close(fd);
    }
    startCapture();
    activeXrefTable = nullptr;
    document = new PdfDocument(new ByteString(path.c_str()));
    messages = testing::internal::GetCapturedStderr();
}

OpenedDocument::~OpenedDocument() {
    delete document;
    unlink(path.c_str());
}
