/*
 * Creates PdfObjects by filling a local object and returning it. Containers move their parts in,
 * and streams append their data to one temporary file and remember the start and length of their
 * own section.
 */
#include "TestObjects.h"

#include "base/Memory.h"
#include "pdf/PdfArray.h"
#include "pdf/PdfDict.h"
#include "stream/FileStream.h"

#include <cstdio>

namespace testobj {

namespace {

// All stream data of the test program, appended one stream after another.
FILE* scratchFile() {
    // Created at the first call and left open, since the streams made later keep reading through
    // this handle.
    static FILE* file = tmpfile();
    return file;
}

} // namespace

PdfObject name(const char* text) {
    PdfObject o;
    o.setName(text);
    return o;
}

PdfObject integer(int v) {
    PdfObject o;
    o.setInt(v);
    return o;
}

PdfObject real(double v) {
    PdfObject o;
    o.setReal(v);
    return o;
}

PdfObject boolean(bool v) {
    PdfObject o;
    o.setBool(v);
    return o;
}

PdfObject null() {
    PdfObject o;
    o.setNull();
    return o;
}

PdfObject string(const std::string& bytes) {
    PdfObject o;
    // The explicit length keeps zero bytes inside the string.
    o.setString(new ByteString(bytes.data(), static_cast<int>(bytes.size())));
    return o;
}

PdfObject array(std::initializer_list<Part> items) {
    PdfObject o;
    o.setNewArray();
    // The list's elements are const; Part's mutable member is what lets them be emptied here.
    for (const Part& item : items)
        o.arrayAppend(&item.obj);
    return o;
}

PdfObject dict(std::initializer_list<Entry> entries) {
    PdfObject o;
    o.setNewDict();
    for (const Entry& entry : entries)
        o.dictInsert(copyCString(entry.key), &entry.value.obj);
    return o;
}

PdfObject stream(PdfObject&& dictionary, const std::string& data) {
    // A named rvalue reference is an lvalue, so this picks the other overload and does not
    // recurse.
    return stream(dictionary, data);
}

PdfObject stream(PdfObject& dictionary, const std::string& data) {
    FILE* file = scratchFile();
    // Reading an earlier stream may have moved the shared file position, so go to the end before
    // noting the start.
    fseeko(file, 0, SEEK_END);
    int64_t start = ftello(file);
    fwrite(data.data(), 1, data.size(), file);
    // Written bytes must leave the buffer before the same file is read.
    fflush(file);
    PdfObject o;
    o.setStream(new FileStream(file, start, static_cast<int64_t>(data.size()), &dictionary));
    return o;
}

} // namespace testobj
