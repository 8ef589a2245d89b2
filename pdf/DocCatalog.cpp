#include "pdf/DocCatalog.h"

#include "base/ByteString.h"
#include "base/ErrorReport.h"
#include "base/Memory.h"
#include "pdf/InheritableAttributes.h"
#include "pdf/LinkDestination.h"
#include "pdf/PdfArray.h"
#include "pdf/PdfDict.h"
#include "pdf/PdfPage.h"
#include "pdf/XrefTable.h"

#include <cstring>

DocCatalog::DocCatalog(PdfObject* catalog) : count(0), pathSize(0), treeVisitsLeft(0), valid(true) {
    if (!readPageTree(catalog)) {
        destinations.setNull();
        nameTree.setNull();
        valid = false;
        return;
    }
    readDestinations(catalog);
    readBaseUri(catalog);
}

DocCatalog::~DocCatalog() = default;

PdfPage* DocCatalog::page(int n) const {
    if (n < 1 || n > count)
        return nullptr;
    return pages[n - 1].get();
}

int DocCatalog::pageNumberOfRef(int num, int gen) const {
    for (int i = 0; i < count; ++i) {
        if (pageRefs[i].num == num && pageRefs[i].gen == gen)
            return i + 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The page tree

// False after a message when the catalog, its Pages node or the Count cannot
// be used; a fault inside the tree only marks the catalog not valid.
bool DocCatalog::readPageTree(PdfObject* catalog) {
    if (!catalog->isTypedDict("Catalog")) {
        reportError(-1, "Catalog object is wrong type (%s)", catalog->kindName());
        return false;
    }
    PdfObject root;
    catalog->dictLookup("Pages", &root);
    if (!root.isTypedDict("Pages")) {
        reportError(-1, "Top-level pages object is wrong type (%s)", root.kindName());
        return false;
    }
    PdfObject countObj;
    root.dictLookup("Count", &countObj);
    if (!countObj.isInt()) {
        reportError(-1, "Page count in top-level pages object is wrong type (%s)",
                    countObj.kindName());
        return false;
    }
    int treeCount = countObj.intValue();
    count = treeCount < 0 ? 0 : treeCount > maxPageCount ? maxPageCount : treeCount;
    pages.reset(new std::unique_ptr<PdfPage>[count]);
    pageRefs.reset(static_cast<PageRef*>(checkedAlloc(sizeof(PageRef) * count)));
    for (int i = 0; i < count; ++i)
        pageRefs[i] = PageRef{-1, -1};

    pathSize = activeXrefTable ? activeXrefTable->getSize() : 0;
    onPath.reset(static_cast<unsigned char*>(checkedAlloc(pathSize)));
    if (onPath)
        memset(onPath.get(), 0, pathSize);
    PdfObject rawRoot;
    catalog->dictLookupRaw("Pages", &rawRoot);
    enterNode(rawRoot);

    treeVisitsLeft = 2 * count + spareTreeVisits;
    walkPageTree(root.dictValue(), nullptr, 0, 0);

    onPath.reset();
    pathSize = 0;
    return true;
}

// Returns the index of the next page slot after this node's pages, or -1
// after a fault (the catalog is then not valid).
int DocCatalog::walkPageTree(PdfDict* node, const InheritableAttributes* inherited, int index,
                             int depth) {
    if (depth > maxTreeDepth)
        return treeFailure(index);
    PdfObject kids;
    node->value("Kids", &kids);
    if (!kids.isArray()) {
        reportError(-1, "Kids object (page %d) is wrong type (%s)", index + 1, kids.kindName());
        valid = false;
        return -1;
    }
    std::unique_ptr<InheritableAttributes> attrs(new InheritableAttributes(inherited, node));
    for (int i = 0; i < kids.arrayCount() && index >= 0; ++i) {
        if (--treeVisitsLeft < 0) {
            index = treeFailure(index);
            break;
        }
        PdfObject rawKid, kid;
        kids.arrayRawItem(i, &rawKid);
        kids.arrayItem(i, &kid);
        if (kid.isTypedDict("Page")) {
            index = addPage(kid.dictValue(), rawKid, attrs.get(), index);
        } else if (kid.isDict()) {
            if (enterNode(rawKid)) {
                index = walkPageTree(kid.dictValue(), attrs.get(), index, depth + 1);
                leaveNode(rawKid);
            } else {
                index = treeFailure(index);
            }
        } else {
            reportError(-1, "Kid object (page %d) is wrong type (%s)", index + 1, kid.kindName());
            index = -1;
        }
    }
    if (index < 0)
        valid = false;
    return index;
}

// Makes the page of slot index; a page beyond the last slot is checked and
// then dropped.
int DocCatalog::addPage(PdfDict* pageDict, const PdfObject& rawKid,
                        const InheritableAttributes* attrs, int index) {
    std::unique_ptr<PdfPage> page(
        new PdfPage(index + 1, pageDict, new InheritableAttributes(attrs, pageDict)));
    if (!page->isValid())
        return -1;
    if (index >= count)
        return index + 1;
    pages[index] = std::move(page);
    if (rawKid.isRef())
        pageRefs[index] = PageRef{rawKid.refNumber(), rawKid.refGeneration()};
    return index + 1;
}

// False when the node, given by reference, is one of the nodes the walk is
// inside: the tree loops back on itself. A subtree shared by two parents is
// not a loop; it is walked once per reference, as long as visits are left.
bool DocCatalog::enterNode(const PdfObject& rawNode) {
    if (!rawNode.isRef())
        return true;
    int num = rawNode.refNumber();
    if (num < 0 || num >= pathSize)
        return true;
    if (onPath[num])
        return false;
    onPath[num] = 1;
    return true;
}

void DocCatalog::leaveNode(const PdfObject& rawNode) {
    if (!rawNode.isRef())
        return;
    int num = rawNode.refNumber();
    if (num >= 0 && num < pathSize)
        onPath[num] = 0;
}

int DocCatalog::treeFailure(int index) {
    reportError(-1, "Page tree loops or nests too deeply (page %d)", index + 1);
    valid = false;
    return -1;
}

// ---------------------------------------------------------------------------
// Destinations and base URI

void DocCatalog::readDestinations(PdfObject* catalog) {
    catalog->dictLookup("Dests", &destinations);
    PdfObject names;
    catalog->dictLookup("Names", &names);
    if (names.isDict())
        names.dictLookup("Dests", &nameTree);
    else
        nameTree.setNull();
}

void DocCatalog::readBaseUri(PdfObject* catalog) {
    PdfObject uriDict;
    catalog->dictLookup("URI", &uriDict);
    if (uriDict.isDict()) {
        PdfObject base;
        uriDict.dictLookup("Base", &base);
        if (base.isString())
            uri.reset(base.stringValue()->copy());
    }
}

PdfObject* DocCatalog::namedDestinationArray(const ByteString* name, PdfObject* out) const {
    PdfObject value;
    if (destinations.isDict())
        destinations.dictLookup(name->cString(), &value);
    if ((value.isNone() || value.isNull()) && nameTree.isDict())
        searchNameTree(nameTree, name->cString(), &value, 0);
    if (value.isNone() || value.isNull())
        return out->setNull();
    if (value.isArray()) {
        *out = std::move(value);
        return out;
    }
    if (value.isDict()) {
        PdfObject d;
        value.dictLookup("D", &d);
        if (d.isArray()) {
            *out = std::move(d);
            return out;
        }
    }
    reportError(-1, "Bad named destination value");
    return out->setNull();
}

LinkDestination* DocCatalog::namedDestination(const ByteString* name) const {
    PdfObject array;
    namedDestinationArray(name, &array);
    return array.isArray() ? new LinkDestination(array, true) : nullptr;
}

// node is a dictionary. A leaf holds sorted key/value pairs in Names; an
// inner node leads through the first kid whose Limits cover the name.
PdfObject* DocCatalog::searchNameTree(const PdfObject& node, const char* name, PdfObject* out,
                                      int depth) const {
    if (depth > maxTreeDepth)
        return out->setNull();
    PdfObject names;
    node.dictLookup("Names", &names);
    if (names.isArray()) {
        searchNameArray(names, name, out);
        return out;
    }

    PdfObject kids;
    node.dictLookup("Kids", &kids);
    if (kids.isArray()) {
        for (int i = 0; i < kids.arrayCount(); ++i) {
            PdfObject kid;
            kids.arrayItem(i, &kid);
            if (kid.isDict() && limitsCover(kid, name))
                return searchNameTree(kid, name, out, depth + 1);
        }
    }
    return out->setNull();
}

// Keys are taken to be sorted: the search stops at the first key above the
// name. A key without its value (an odd-length array) matches nothing.
PdfObject* DocCatalog::searchNameArray(const PdfObject& names, const char* name, PdfObject* out) {
    int n = names.arrayCount();
    for (int i = 0; i < n; i += 2) {
        PdfObject key;
        names.arrayItem(i, &key);
        if (!key.isString())
            continue;
        int order = strcmp(name, key.stringValue()->cString());
        if (order == 0 && i + 1 < n)
            return names.arrayItem(i + 1, out);
        if (order <= 0)
            break;
    }
    return out->setNull();
}

// A Limits array whose two strings enclose the name; missing elements do not.
bool DocCatalog::limitsCover(const PdfObject& kid, const char* name) {
    PdfObject limits;
    kid.dictLookup("Limits", &limits);
    bool covers = false;
    if (limits.isArray() && limits.arrayCount() >= 2) {
        PdfObject low, high;
        limits.arrayItem(0, &low);
        limits.arrayItem(1, &high);
        covers = low.isString() && high.isString() &&
                 strcmp(low.stringValue()->cString(), name) <= 0 &&
                 strcmp(high.stringValue()->cString(), name) >= 0;
    }
    return covers;
}
