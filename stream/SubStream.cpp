/*
 * Takes the object's contents by move and answers null when they are no dictionary.
 */
#include "stream/SubStream.h"

SubStream::SubStream(Stream* inner, PdfObject* dictObject)
    : innerStream(inner), dict(std::move(*dictObject)) {}

PdfDict* SubStream::getStreamDict() {
    return dict.isDict() ? dict.dictValue() : nullptr;
}
