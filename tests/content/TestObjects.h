// Small builders for the objects that content tests feed to colour spaces,
// functions and the interpreter: names, numbers, strings, arrays,
// dictionaries and streams whose data lies in one scratch file shared by the
// whole test program. Every builder returns a filled PdfObject, which the
// caller owns (containers take over what is put into them).
//
// The container builders take their parts over, named objects included, the
// way a container's append does: a part handed to array(), dict() or stream()
// is None afterwards.
#pragma once

#include "pdf/PdfObject.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace testobj {

PdfObject name(const char* text);
PdfObject integer(int v);
PdfObject real(double v);
PdfObject boolean(bool v);
PdfObject null();
PdfObject string(const std::string& bytes);
// One part of a container being built: it takes the object over, whether a
// temporary or a named one.
struct Part {
    Part(PdfObject&& o) : obj(std::move(o)) {}
    Part(PdfObject& o) : obj(std::move(o)) {}
    mutable PdfObject obj;
};
struct Entry {
    Entry(const char* k, PdfObject&& o) : key(k), value(std::move(o)) {}
    Entry(const char* k, PdfObject& o) : key(k), value(o) {}
    const char* key;
    Part value;
};

PdfObject array(std::initializer_list<Part> items);
PdfObject dict(std::initializer_list<Entry> entries);
// A stream object over `data` with the given dictionary (taken over).
PdfObject stream(PdfObject&& dictionary, const std::string& data);
PdfObject stream(PdfObject& dictionary, const std::string& data);

} // namespace testobj
