// The filter table behind Stream::applyFilters and Stream::createFilter
// (declared in stream/Stream.h): every filter name with its abbreviation, the
// decoder it builds and the decoding parameters that decoder takes, with their
// defaults. Adding a decoder means giving its row a builder.
#pragma once

#include "stream/Stream.h"

// The most parameters any decoder takes.
const int maxFilterParams = 7;

// Fills values with the parameters that createFilter hands to the decoder
// named name (full name or abbreviation), in the decoder's order, booleans as
// 0 or 1: a value is taken from params only when params is a dictionary and
// the value has the parameter's type, otherwise the default stands. Returns
// the number of parameters, or -1 for a name that is not in the table.
int readFilterParams(const char* name, PdfObject* params, int* values);
