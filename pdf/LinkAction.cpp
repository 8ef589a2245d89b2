#include "pdf/LinkAction.h"

#include "base/ByteString.h"
#include "base/ErrorReport.h"
#include "pdf/LinkDestination.h"
#include "pdf/PdfObject.h"

namespace {

// A copy of the dictionary's entry when it is a string, else null.
ByteString* stringEntry(const PdfObject& dict, const char* key) {
    PdfObject value;
    dict.dictLookup(key, &value);
    return value.isString() ? value.stringValue()->copy() : nullptr;
}

// A destination value as a named destination (name or string) or an
// explicit one; an explicit destination that could not be read is dropped.
void readDestinationValue(const PdfObject& value, bool pageByRef, LinkDestination** dest,
                          ByteString** destName) {
    if (value.isName()) {
        *destName = new ByteString(value.nameText());
    } else if (value.isString()) {
        *destName = value.stringValue()->copy();
    } else if (value.isArray()) {
        LinkDestination* d = new LinkDestination(value, pageByRef);
        if (d->isValid())
            *dest = d;
        else
            delete d;
    } else {
        reportError(-1, "Illegal annotation destination");
    }
}

// The first "/" or ":" decides: a ":" before any "/" is the end of a scheme.
bool namesScheme(const ByteString* u) {
    for (int i = 0; i < u->getLength(); ++i) {
        char c = u->byteAt(i);
        if (c == '/')
            return false;
        if (c == ':')
            return true;
    }
    return false;
}

} // namespace

LinkAction::~LinkAction() {}

ByteString* fileNameFromSpec(const PdfObject& spec) {
    ByteString* name = nullptr;
    if (spec.isString()) {
        name = spec.stringValue()->copy();
    } else if (spec.isDict()) {
        name = stringEntry(spec, "Unix");
        if (!name)
            name = stringEntry(spec, "F");
    }
    if (!name)
        reportError(-1, "Illegal file spec in link");
    return name;
}

// An empty base joins nothing: its last byte is never looked at, and the
// relative URI stays as the document wrote it.
ByteString* joinedUri(const ByteString* base, const ByteString* u) {
    if (!base || base->getLength() == 0 || namesScheme(u))
        return u->copy();
    ByteString* joined = base->copy();
    char last = base->byteAt(base->getLength() - 1);
    bool leadingSlash = u->getLength() > 0 && u->byteAt(0) == '/';
    if (last == '/' || last == '?') {
        if (leadingSlash)
            return joined->append(u->cString() + 1, u->getLength() - 1);
    } else if (!leadingSlash) {
        joined->append('/');
    }
    return joined->append(u);
}

LinkGoTo::LinkGoTo(const PdfObject& value) : dest(nullptr), destName(nullptr) {
    readDestinationValue(value, true, &dest, &destName);
}

LinkGoTo::~LinkGoTo() {
    delete dest;
    delete destName;
}

LinkGoToR::LinkGoToR(const PdfObject& fileSpec, const PdfObject& value)
    : file(fileNameFromSpec(fileSpec)), dest(nullptr), destName(nullptr) {
    readDestinationValue(value, false, &dest, &destName);
}

LinkGoToR::~LinkGoToR() {
    delete file;
    delete dest;
    delete destName;
}

LinkLaunch::LinkLaunch(const PdfObject& action) : file(nullptr), params(nullptr) {
    PdfObject spec;
    action.dictLookup("F", &spec);
    if (!spec.isNull()) {
        file = fileNameFromSpec(spec);
        return;
    }
    PdfObject unixEntry;
    action.dictLookup("Unix", &unixEntry);
    if (unixEntry.isDict()) {
        PdfObject unixFile;
        unixEntry.dictLookup("F", &unixFile);
        file = fileNameFromSpec(unixFile);
        params = stringEntry(unixEntry, "P");
    } else {
        reportError(-1, "Bad launch-type link action");
    }
}

LinkLaunch::~LinkLaunch() {
    delete file;
    delete params;
}

LinkURI::LinkURI(const PdfObject& uriValue, const ByteString* baseUri) : text(nullptr) {
    if (!uriValue.isString()) {
        reportError(-1, "Illegal URI-type link");
        return;
    }
    text = joinedUri(baseUri, uriValue.stringValue());
}

LinkURI::~LinkURI() {
    delete text;
}

LinkUnknown::LinkUnknown(const char* actionName) : name(new ByteString(actionName)) {}

LinkUnknown::~LinkUnknown() {
    delete name;
}
