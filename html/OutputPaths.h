// The two path functions from which every output name of the HTML side is
// made. Only "/" separates directories. Both hand a new string to the caller.
#pragma once

class ByteString;

// The bytes behind the last "/", or a copy of the whole path without one.
ByteString* fileNamePart(const ByteString* path);
// The bytes up to and including the last "/", or an empty string.
ByteString* directoryPart(const ByteString* path);
