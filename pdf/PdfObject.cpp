#include "pdf/PdfObject.h"

#include "base/Memory.h"
#include "pdf/PdfArray.h"
#include "pdf/PdfDict.h"
#include "pdf/XrefTable.h"
#include "stream/Stream.h"

#include <cstring>

namespace {
const char* const kindNames[] = {"boolean", "integer", "real",       "string", "name",
                                 "null",    "array",   "dictionary", "stream", "ref",
                                 "cmd",     "error",   "eof",        "none"};
} // namespace

const char* PdfObject::kindNameOf(ObjectKind kind) {
    return kindNames[static_cast<int>(kind)];
}

PdfObject* PdfObject::setBool(bool value) {
    u.boolean = value;
    return setKind(ObjectKind::Boolean);
}

PdfObject* PdfObject::setInt(int value) {
    u.integer = value;
    return setKind(ObjectKind::Integer);
}

PdfObject* PdfObject::setReal(double value) {
    u.real = value;
    return setKind(ObjectKind::Real);
}

PdfObject* PdfObject::setString(ByteString* value) {
    u.string = value;
    return setKind(ObjectKind::String);
}

PdfObject* PdfObject::setName(const char* text) {
    u.text = copyCString(text);
    return setKind(ObjectKind::Name);
}

PdfObject* PdfObject::setCommand(const char* text) {
    u.text = copyCString(text);
    return setKind(ObjectKind::Command);
}

PdfObject* PdfObject::setNewArray() {
    u.array = new PdfArray();
    return setKind(ObjectKind::Array);
}

PdfObject* PdfObject::setNewDict() {
    return setDict(new PdfDict());
}

PdfObject* PdfObject::setDict(PdfDict* dict) {
    u.dict = dict;
    return setKind(ObjectKind::Dictionary);
}

PdfObject* PdfObject::setStream(Stream* stream) {
    u.stream = stream;
    return setKind(ObjectKind::Stream);
}

PdfObject* PdfObject::setRef(int num, int gen) {
    u.ref.num = num;
    u.ref.gen = gen;
    return setKind(ObjectKind::Ref);
}

bool PdfObject::hasName(const char* text) const {
    return isName() && !strcmp(u.text, text);
}

bool PdfObject::hasCommand(const char* text) const {
    return isCommand() && !strcmp(u.text, text);
}

bool PdfObject::isTypedDict(const char* typeName) const {
    return isDict() && u.dict->hasType(typeName);
}

bool PdfObject::isTypedStream(const char* typeName) const {
    if (!isStream())
        return false;
    PdfDict* dict = u.stream->getStreamDict();
    return dict && dict->hasType(typeName);
}

PdfObject* PdfObject::duplicate(PdfObject* out) const {
    *out = *this;
    switch (objKind) {
    case ObjectKind::String:
        out->u.string = u.string->copy();
        break;
    case ObjectKind::Name:
    case ObjectKind::Command:
        out->u.text = copyCString(u.text);
        break;
    case ObjectKind::Array:
        u.array->addRef();
        break;
    case ObjectKind::Dictionary:
        u.dict->addRef();
        break;
    case ObjectKind::Stream:
        u.stream->addRef();
        break;
    default:
        break;
    }
    return out;
}

PdfObject* PdfObject::resolve(PdfObject* out) const {
    if (isRef() && activeXrefTable) {
        activeXrefTable->loadObject(u.ref.num, u.ref.gen, out);
        return out;
    }
    return duplicate(out);
}

void PdfObject::clear() {
    switch (objKind) {
    case ObjectKind::String:
        delete u.string;
        break;
    case ObjectKind::Name:
    case ObjectKind::Command:
        checkedFree(u.text);
        break;
    case ObjectKind::Array:
        if (u.array->release() == 0)
            delete u.array;
        break;
    case ObjectKind::Dictionary:
        if (u.dict->release() == 0)
            delete u.dict;
        break;
    case ObjectKind::Stream:
        if (u.stream->release() == 0)
            delete u.stream;
        break;
    default:
        break;
    }
    objKind = ObjectKind::None;
}

int PdfObject::arrayCount() const {
    return u.array->count();
}
void PdfObject::arrayAppend(PdfObject* element) {
    u.array->append(element);
}
PdfObject* PdfObject::arrayItem(int i, PdfObject* out) const {
    return u.array->item(i, out);
}
PdfObject* PdfObject::arrayRawItem(int i, PdfObject* out) const {
    return u.array->rawItem(i, out);
}

bool PdfObject::arrayNumber(int i, double* value) const {
    PdfObject element;
    arrayItem(i, &element);
    bool ok = element.isNumber();
    if (ok)
        *value = element.numberValue();
    element.clear();
    return ok;
}

int PdfObject::dictCount() const {
    return u.dict->count();
}
void PdfObject::dictInsert(char* key, PdfObject* value) {
    u.dict->insert(key, value);
}
char* PdfObject::dictKeyAt(int i) const {
    return u.dict->keyAt(i);
}
PdfObject* PdfObject::dictLookup(const char* key, PdfObject* out) const {
    return u.dict->value(key, out);
}
PdfObject* PdfObject::dictLookupRaw(const char* key, PdfObject* out) const {
    return u.dict->rawValue(key, out);
}
PdfObject* PdfObject::dictValueAt(int i, PdfObject* out) const {
    return u.dict->valueAt(i, out);
}
PdfObject* PdfObject::dictRawValueAt(int i, PdfObject* out) const {
    return u.dict->rawValueAt(i, out);
}

void PdfObject::streamRestart() {
    u.stream->restart();
}
int PdfObject::streamGetNextChar() {
    return u.stream->getNextChar();
}
int PdfObject::streamPeekChar() {
    return u.stream->peekChar();
}
int64_t PdfObject::streamGetOffset() {
    return u.stream->getOffset();
}
void PdfObject::streamSetPos(int64_t pos) {
    u.stream->setPos(pos);
}
Stream* PdfObject::streamGetSourceStream() {
    return u.stream->getSourceStream();
}
FILE* PdfObject::streamGetSourceFile() {
    return u.stream->getSourceFile();
}
PdfDict* PdfObject::streamGetDict() {
    return u.stream->getStreamDict();
}
