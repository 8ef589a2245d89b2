// Building decoding chains from stream dictionaries: applyFilters reads the
// Filter and DecodeParms entries, createFilter turns one filter name into a
// decoder over the chain built so far. Behind both lies the filter table:
// every filter name with its abbreviation, the decoder it builds and the
// decoding parameters that decoder takes, with their defaults. Adding a
// decoder means giving its row a builder. This is the one place where the
// stream classes meet the object model's dictionaries.
#pragma once

#include "stream/Stream.h"

class PdfObject;

// The most parameters any decoder takes.
const int maxFilterParams = 7;

// Called on a fresh FileStream or SubStream, base, with its dictionary
// object: wraps base in the filters that the Filter (or F) entry names and
// returns the outermost stream, which the caller then owns instead of base.
Stream* applyFilters(Stream* base, PdfObject* dict);

// Wraps inner (whose ownership passes to the result) in the filter named
// name, with its parameters read from params when that is a dictionary.
// Messages carry the position of base, the stream the chain is built on.
Stream* createFilter(const char* name, Stream* inner, PdfObject* params, Stream* base);

// Fills values with the parameters that createFilter hands to the decoder
// named name (full name or abbreviation), in the decoder's order, booleans as
// 0 or 1: a value is taken from params only when params is a dictionary and
// the value has the parameter's type, otherwise the default stands. Returns
// the number of parameters, or -1 for a name that is not in the table.
int readFilterParams(const char* name, PdfObject* params, int* values);
