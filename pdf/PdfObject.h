// A PdfObject is one PDF value: a small tagged union of a kind and the payload
// of that kind. Lexer tokens, parsed objects, container elements and content
// operators are all PdfObjects.
//
// An object owns its payload and releases it when it is destroyed, cleared or
// filled anew. It can be moved but not copied: moving hands the payload to
// the target and leaves the source of kind None, so exactly one object
// releases it. duplicate() is the explicit copy. Arrays, dictionaries and
// streams are reference-counted and shared by duplicate(); strings, names and
// commands are owned outright. A short name or command (almost every one)
// is kept inside the object itself, so making one costs no allocation; its
// text then moves with the object, and a pointer from nameText() or
// commandText() is good only while the object stays where it is.
//
// Accessors and the forwarding operations do not test the kind: callers test
// it first (isDict(), isInt(), ...).
#pragma once

#include "base/ByteString.h"

#include <cstdint>
#include <cstdio>
#include <utility>

class PdfArray;
class PdfDict;
class Stream;

// The numbering is fixed; kindName() gives the text that messages print.
enum class ObjectKind {
    Boolean = 0,
    Integer = 1,
    Real = 2,
    String = 3,
    Name = 4,
    Null = 5,
    Array = 6,
    Dictionary = 7,
    Stream = 8,
    Ref = 9,
    Command = 10,
    Error = 11,
    End = 12,
    None = 13,
};

class PdfObject {
public:
    PdfObject() : objKind(ObjectKind::None), textInline(false), u() {}
    ~PdfObject() { release(); }

    PdfObject(PdfObject&& other) noexcept
        : objKind(other.objKind), textInline(other.textInline), u(other.u) {
        other.objKind = ObjectKind::None;
    }
    // The payload is taken before the old one goes, so other may live inside
    // what this object held (an element of its array, say) or be this object.
    PdfObject& operator=(PdfObject&& other) noexcept {
        ObjectKind takenKind = other.objKind;
        bool takenInline = other.textInline;
        Payload taken = other.u;
        other.objKind = ObjectKind::None;
        release();
        objKind = takenKind;
        textInline = takenInline;
        u = taken;
        return *this;
    }
    PdfObject(const PdfObject&) = delete;
    PdfObject& operator=(const PdfObject&) = delete;

    // Filling an object; whatever it held before is released first.
    PdfObject* setBool(bool value);
    PdfObject* setInt(int value);
    PdfObject* setReal(double value);
    PdfObject* setNull() { return setEmpty(ObjectKind::Null); }
    PdfObject* setError() { return setEmpty(ObjectKind::Error); }
    PdfObject* setEnd() { return setEmpty(ObjectKind::End); }
    // Takes ownership of the string.
    PdfObject* setString(ByteString* value);
    // Store copies of the text.
    PdfObject* setName(const char* text);
    PdfObject* setCommand(const char* text);
    // A new, empty container with reference count 1.
    PdfObject* setNewArray();
    PdfObject* setNewDict();
    // Take over the caller's reference on the container or stream.
    PdfObject* setDict(PdfDict* dict);
    PdfObject* setStream(Stream* stream);
    PdfObject* setRef(int num, int gen);

    // Queries.
    ObjectKind kind() const { return objKind; }
    bool isBool() const { return objKind == ObjectKind::Boolean; }
    bool isInt() const { return objKind == ObjectKind::Integer; }
    bool isReal() const { return objKind == ObjectKind::Real; }
    bool isNumber() const { return isInt() || isReal(); }
    bool isString() const { return objKind == ObjectKind::String; }
    bool isName() const { return objKind == ObjectKind::Name; }
    bool isNull() const { return objKind == ObjectKind::Null; }
    bool isArray() const { return objKind == ObjectKind::Array; }
    bool isDict() const { return objKind == ObjectKind::Dictionary; }
    bool isStream() const { return objKind == ObjectKind::Stream; }
    bool isRef() const { return objKind == ObjectKind::Ref; }
    bool isCommand() const { return objKind == ObjectKind::Command; }
    bool isError() const { return objKind == ObjectKind::Error; }
    bool isEnd() const { return objKind == ObjectKind::End; }
    bool isNone() const { return objKind == ObjectKind::None; }
    // A name or command equal to the text, byte for byte.
    bool hasName(const char* text) const;
    bool hasCommand(const char* text) const;
    // A dictionary, or a stream whose dictionary, has the name typeName as
    // its (unresolved) Type entry.
    bool isTypedDict(const char* typeName) const;
    bool isTypedStream(const char* typeName) const;
    const char* kindName() const { return kindNameOf(objKind); }
    static const char* kindNameOf(ObjectKind kind);

    // Accessors.
    bool boolValue() const { return u.boolean; }
    int intValue() const { return u.integer; }
    double realValue() const { return u.real; }
    double numberValue() const { return isInt() ? static_cast<double>(u.integer) : u.real; }
    ByteString* stringValue() const { return u.string; }
    char* nameText() const { return text(); }
    char* commandText() const { return text(); }
    PdfArray* arrayValue() const { return u.array; }
    PdfDict* dictValue() const { return u.dict; }
    Stream* streamValue() const { return u.stream; }
    int refNumber() const { return u.ref.num; }
    int refGeneration() const { return u.ref.gen; }

    // Copying and releasing. duplicate() and resolve() fill out, releasing
    // what it held, and return it.
    PdfObject* duplicate(PdfObject* out) const;
    // One level: a reference is loaded through activeXrefTable when one is
    // set; anything else (and a reference with no table) is duplicated.
    PdfObject* resolve(PdfObject* out) const;
    // Releases the payload early; the object is of kind None afterwards.
    void clear() { release(); }

    // Forwarded to an array payload. Appending and inserting move the
    // element's payload into the container, leaving the element None.
    int arrayCount() const;
    void arrayAppend(PdfObject* element);
    PdfObject* arrayItem(int i, PdfObject* out) const;
    PdfObject* arrayRawItem(int i, PdfObject* out) const;
    // Element i, resolved, into value when it is a number; false (value
    // untouched) for any other kind and for an index past the end.
    bool arrayNumber(int i, double* value) const;

    // Forwarded to a dictionary payload.
    int dictCount() const;
    void dictInsert(char* key, PdfObject* value);
    char* dictKeyAt(int i) const;
    PdfObject* dictLookup(const char* key, PdfObject* out) const;
    PdfObject* dictLookupRaw(const char* key, PdfObject* out) const;
    PdfObject* dictValueAt(int i, PdfObject* out) const;
    PdfObject* dictRawValueAt(int i, PdfObject* out) const;

    // Forwarded to a stream payload.
    void streamRestart();
    int streamGetNextChar();
    int streamPeekChar();
    int64_t streamGetOffset();
    void streamSetPos(int64_t pos);
    Stream* streamGetSourceStream();
    FILE* streamGetSourceFile();
    PdfDict* streamGetDict();

private:
    PdfObject* setEmpty(ObjectKind kind) {
        release();
        objKind = kind;
        return this;
    }
    // Frees what the payload owns and leaves the object None. Most objects
    // own nothing (numbers, references, the lexer's marks), so the test is
    // kept inline.
    void release() {
        if (ownsPayload())
            releaseOwned();
        objKind = ObjectKind::None;
    }
    bool ownsPayload() const {
        const unsigned owning = 1u << static_cast<int>(ObjectKind::String) |
                                1u << static_cast<int>(ObjectKind::Name) |
                                1u << static_cast<int>(ObjectKind::Array) |
                                1u << static_cast<int>(ObjectKind::Dictionary) |
                                1u << static_cast<int>(ObjectKind::Stream) |
                                1u << static_cast<int>(ObjectKind::Command);
        return (owning >> static_cast<int>(objKind)) & 1u;
    }
    void releaseOwned();

    struct RefValue {
        int num;
        int gen;
    };

    static const int inlineTextCapacity = 16;

    PdfObject* setText(ObjectKind kind, const char* text);
    char* text() const { return textInline ? const_cast<char*>(u.inlineText) : u.text; }

    union Payload {
        bool boolean;
        int integer;
        double real;
        ByteString* string;
        char* text;                          // a long name or command
        char inlineText[inlineTextCapacity]; // a short one, with its zero byte
        PdfArray* array;
        PdfDict* dict;
        Stream* stream;
        RefValue ref;
    };

    ObjectKind objKind;
    bool textInline; // a name or command in u.inlineText
    Payload u;
};
