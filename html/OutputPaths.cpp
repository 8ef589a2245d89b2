/*
 * Splits a path at its last slash, so that the directory part followed by the file name gives the
 * path again.
 */
#include "html/OutputPaths.h"

#include "base/ByteString.h"

namespace {
int lastSlash(const ByteString* path) {
    for (int i = path->getLength() - 1; i >= 0; --i)
        if (path->byteAt(i) == '/')
            return i;
    return -1;
}
} // namespace

ByteString* fileNamePart(const ByteString* path) {
    int slash = lastSlash(path);
    // Without a slash the index is -1, so the copy starts at 0 and takes the full length.
    return new ByteString(path->cString() + slash + 1, path->getLength() - slash - 1);
}

ByteString* directoryPart(const ByteString* path) {
    return new ByteString(path->cString(), lastSlash(path) + 1);
}
