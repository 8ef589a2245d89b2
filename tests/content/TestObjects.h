// Small builders for the objects that content tests feed to colour spaces,
// functions and the interpreter: names, numbers, strings, arrays,
// dictionaries and streams whose data lies in one scratch file shared by the
// whole test program. Every builder returns a filled PdfObject that the
// caller clears (containers take over what is put into them).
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
PdfObject array(std::initializer_list<PdfObject> items);
PdfObject dict(std::initializer_list<std::pair<const char*, PdfObject>> entries);
// A stream object over `data` with the given dictionary (taken over).
PdfObject stream(PdfObject dictionary, const std::string& data);

} // namespace testobj
