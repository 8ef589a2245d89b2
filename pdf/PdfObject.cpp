/*
 * Fills, compares, copies and releases the tagged-union value that carries tokens, parsed objects
 * and container elements. A setter gives up the old payload and then writes the kind together with
 * the matching union member, because the kind alone tells later code which member is live.
 * Duplicating adds an owner and releasing removes one, so the switches in duplicate() and
 * releaseOwned() must cover the same kinds. The forwarding methods at the end follow the payload
 * pointer unchecked.
 */
#include "pdf/PdfObject.h"

#include "base/Memory.h"
#include "pdf/PdfArray.h"
#include "pdf/PdfDict.h"
#include "pdf/XrefTable.h"
#include "stream/Stream.h"

#include <cstring>
#include <utility>

namespace {
// Indexed by the numeric value of ObjectKind, so the order must follow the enum: Ref is 9 and
// finds "ref". A new kind needs its text at the same position.
const char* const kindNames[] = {"boolean", "integer", "real",       "string", "name",
                                 "null",    "array",   "dictionary", "stream", "ref",
                                 "cmd",     "error",   "eof",        "none"};
} // namespace

const char* PdfObject::kindNameOf(ObjectKind kind) {
    return kindNames[static_cast<int>(kind)];
}

PdfObject* PdfObject::setBool(bool value) {
    release();
    objKind = ObjectKind::Boolean;
    u.boolean = value;
    return this;
}

PdfObject* PdfObject::setInt(int value) {
    release();
    objKind = ObjectKind::Integer;
    u.integer = value;
    return this;
}

PdfObject* PdfObject::setReal(double value) {
    release();
    objKind = ObjectKind::Real;
    u.real = value;
    return this;
}

// The old payload is deleted before value is stored, so value must not be the string this object
// already holds.
PdfObject* PdfObject::setString(ByteString* value) {
    release();
    objKind = ObjectKind::String;
    u.string = value;
    return this;
}

PdfObject* PdfObject::setName(const char* text) {
    return setText(ObjectKind::Name, text);
}

PdfObject* PdfObject::setCommand(const char* text) {
    return setText(ObjectKind::Command, text);
}

// The text is copied before the old payload goes: it may be that payload.
PdfObject* PdfObject::setText(ObjectKind kind, const char* text) {
    size_t n = strlen(text);
    // The limit includes the zero byte: with 16 bytes of inline room, a text of 15 characters
    // stays inside the object and one of 16 goes to the heap.
    if (n < sizeof(u.inlineText)) {
        // The detour through a local array also keeps memcpy from overlapping when text points
        // into u.inlineText.
        char copy[sizeof(u.inlineText)];
        memcpy(copy, text, n + 1);
        release();
        objKind = kind;
        textInline = true;
        memcpy(u.inlineText, copy, n + 1);
    } else {
        // The object owns this allocation. releaseOwned() frees it only when textInline is false,
        // so the flag and the pointer must change together.
        char* copy = copyCString(text);
        release();
        objKind = kind;
        textInline = false;
        u.text = copy;
    }
    return this;
}

PdfObject* PdfObject::setNewArray() {
    release();
    objKind = ObjectKind::Array;
    u.array = new PdfArray();
    return this;
}

PdfObject* PdfObject::setNewDict() {
    // The new dictionary's first reference passes straight to this object, so no addRef() is
    // needed.
    return setDict(new PdfDict());
}

PdfObject* PdfObject::setDict(PdfDict* dict) {
    release();
    objKind = ObjectKind::Dictionary;
    u.dict = dict;
    return this;
}

PdfObject* PdfObject::setStream(Stream* stream) {
    release();
    objKind = ObjectKind::Stream;
    u.stream = stream;
    return this;
}

PdfObject* PdfObject::setRef(int num, int gen) {
    release();
    objKind = ObjectKind::Ref;
    u.ref.num = num;
    u.ref.gen = gen;
    return this;
}

// The first byte settles most comparisons (the parser asks every token
// whether it is "[", "<<", "R" and so on).
bool PdfObject::hasName(const char* text) const {
    // The kind is tested first because text() would otherwise read an unrelated union member. An
    // empty text works too: its first byte is the zero byte, which only an empty name shares.
    return isName() && this->text()[0] == text[0] && !strcmp(this->text(), text);
}

bool PdfObject::hasCommand(const char* text) const {
    return isCommand() && this->text()[0] == text[0] && !strcmp(this->text(), text);
}

bool PdfObject::isTypedDict(const char* typeName) const {
    return isDict() && u.dict->hasType(typeName);
}

bool PdfObject::isTypedStream(const char* typeName) const {
    if (!isStream())
        return false;
    // A stream without a dictionary answers false.
    PdfDict* dict = u.stream->getStreamDict();
    return dict && dict->hasType(typeName);
}

// The copy is made aside and moved into out, so that out may hold anything,
// even a container that this object's payload lives in.
PdfObject* PdfObject::duplicate(PdfObject* out) const {
    PdfObject copy;
    copy.objKind = objKind;
    // This completes the copy for numbers, references and inline text. For the owning kinds it
    // only borrows the pointer until the switch makes a copy or adds a reference.
    copy.u = u;
    copy.textInline = textInline;
    switch (objKind) {
    case ObjectKind::String:
        copy.u.string = u.string->copy();
        break;
    case ObjectKind::Name:
    case ObjectKind::Command:
        if (!textInline)
            copy.u.text = copyCString(u.text);
        break;
    case ObjectKind::Array:
        // Both objects now point to one array, so a change made through either shows in both.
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
    *out = std::move(copy);
    return out;
}

PdfObject* PdfObject::resolve(PdfObject* out) const {
    if (isRef() && activeXrefTable) {
        activeXrefTable->loadObject(u.ref.num, u.ref.gen, out);
        return out;
    }
    return duplicate(out);
}

// The object is None before anything is freed: deleting a container runs the
// destructors of its elements, and nothing may see this payload half gone.
void PdfObject::releaseOwned() {
    // The switch still needs the old kind after objKind is overwritten; the union itself stays
    // intact.
    ObjectKind releasedKind = objKind;
    objKind = ObjectKind::None;
    switch (releasedKind) {
    case ObjectKind::String:
        delete u.string;
        break;
    case ObjectKind::Name:
    case ObjectKind::Command:
        // For inline text the union holds characters, not a pointer, so there is nothing to free.
        if (!textInline)
            checkedFree(u.text);
        break;
    case ObjectKind::Array:
        // With two owners the first release leaves a count of 1 and the array lives on; the second
        // reaches 0 and deletes it.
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
    // This local owns whatever the lookup yields and releases it on return, so a non-number
    // element leaks nothing.
    PdfObject element;
    arrayItem(i, &element);
    bool ok = element.isNumber();
    if (ok)
        *value = element.numberValue();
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

// Duplicates share one stream, so moving it here moves it for all of them.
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
// The pointer is borrowed and may be null. Passing it to setDict() requires an addRef() first,
// since setDict() takes over a reference.
PdfDict* PdfObject::streamGetDict() {
    return u.stream->getStreamDict();
}
