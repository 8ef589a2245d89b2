/*
 * Turns a link annotation's dictionary into a rectangle, a border width and one owned action. The
 * constructor reads them in that order: without a usable rectangle it stops before any action is
 * made, while a bad border is reported and the link goes on. The action comes from Dest or,
 * failing that, from the A dictionary, whose S name picks the class. The link is valid when that
 * action exists and is itself valid.
 */
#include "pdf/LinkAnnotation.h"

#include "base/ErrorReport.h"
#include "pdf/LinkAction.h"
#include "pdf/PdfObject.h"

#include <utility>

namespace {

// The dictionary's entry under key, resolved, handed to make and cleared
// afterwards.
template <class Make> LinkAction* withEntry(const PdfObject& dict, const char* key, Make make) {
    PdfObject value;
    dict.dictLookup(key, &value);
    return make(value);
}

} // namespace

LinkAnnotation::LinkAnnotation(const PdfObject& dict, const ByteString* baseUri)
    : x1(0), y1(0), x2(0), y2(0), border(0), linkAction(nullptr), valid(false) {
    // linkAction is still null on this return, so the destructor has nothing to free.
    if (!readRect(dict))
        return;
    readBorder(dict);
    linkAction = readAction(dict, baseUri);
    // An action that is not valid stays owned here until the destructor deletes it.
    valid = linkAction && linkAction->isValid();
}

LinkAnnotation::~LinkAnnotation() {
    delete linkAction;
}

void LinkAnnotation::bounds(double* xMin, double* yMin, double* xMax, double* yMax,
                            double* borderWidth) const {
    *xMin = x1;
    *yMin = y1;
    *xMax = x2;
    *yMax = y2;
    *borderWidth = border;
}

// Elements past the end of a short array read as null, so a short Rect or
// Border fails like one with an element of another kind.
bool LinkAnnotation::readRect(const PdfObject& dict) {
    PdfObject rect;
    dict.dictLookup("Rect", &rect);
    bool ok = false;
    if (!rect.isArray()) {
        reportError(-1, "Annotation rectangle is wrong type");
    } else if (!rect.arrayNumber(0, &x1) || !rect.arrayNumber(1, &y1) || !rect.arrayNumber(2, &x2) ||
               !rect.arrayNumber(3, &y2)) {
        reportError(-1, "Bad annotation rectangle");
    } else {
        // Opposite corners may come in either order: 300 700 100 650 becomes 100 650 300 700, so
        // bounds gives minimum before maximum.
        if (x1 > x2)
            std::swap(x1, x2);
        if (y1 > y2)
            std::swap(y1, y2);
        ok = true;
    }
    return ok;
}

void LinkAnnotation::readBorder(const PdfObject& dict) {
    PdfObject borderObj;
    dict.dictLookup("Border", &borderObj);
    // The width is the third element, so an array of 0 0 2 gives 2. A null entry is no error and
    // leaves the width at 0.
    if (!borderObj.isNull() && !(borderObj.isArray() && borderObj.arrayNumber(2, &border)))
        reportError(-1, "Bad annotation border");
}

LinkAction* LinkAnnotation::readAction(const PdfObject& dict, const ByteString* baseUri) {
    PdfObject dest;
    dict.dictLookup("Dest", &dest);
    // Dest wins over A: once it is not null, A is not consulted, even if the LinkGoTo made from it
    // turns out not valid.
    if (!dest.isNull())
        return new LinkGoTo(dest);
    PdfObject action;
    dict.dictLookup("A", &action);
    LinkAction* made = nullptr;
    if (action.isDict())
        made = actionOfKind(action, baseUri);
    else
        reportError(-1, "Missing annotation destination/action");
    return made;
}

LinkAction* LinkAnnotation::actionOfKind(const PdfObject& action, const ByteString* baseUri) {
    PdfObject kind;
    action.dictLookup("S", &kind);
    LinkAction* made = nullptr;
    if (!kind.isName()) {
        reportError(-1, "Bad annotation action");
    } else if (kind.hasName("GoTo")) {
        made = withEntry(action, "D", [](const PdfObject& d) { return new LinkGoTo(d); });
    } else if (kind.hasName("GoToR")) {
        // The calls are nested so that the F value is still alive when LinkGoToR is built from
        // both entries.
        made = withEntry(action, "F", [&action](const PdfObject& f) {
            return withEntry(action, "D",
                             [&f](const PdfObject& d) { return new LinkGoToR(f, d); });
        });
    } else if (kind.hasName("Launch")) {
        made = new LinkLaunch(action);
    } else if (kind.hasName("URI")) {
        made = withEntry(action, "URI",
                         [baseUri](const PdfObject& u) { return new LinkURI(u, baseUri); });
    } else {
        // Any other action name still makes a valid link, since LinkUnknown is valid whatever the
        // name.
        made = new LinkUnknown(kind.nameText());
    }
    return made;
}
