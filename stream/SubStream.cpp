#include "stream/SubStream.h"

SubStream::SubStream(Stream* inner, PdfObject* dictObject)
    : innerStream(inner), dict(std::move(*dictObject)) {}

SubStream::~SubStream() {
    dict.clear();
}

PdfDict* SubStream::getStreamDict() {
    return dict.isDict() ? dict.dictValue() : nullptr;
}
