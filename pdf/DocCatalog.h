// The document catalog. Construction walks the page tree once, depth first
// in the order of the Kids arrays, and makes every PdfPage up front; the
// catalog then answers what link handling asks: the page number of a page
// reference, the value of a named destination (from the Dests dictionary or
// the Dests name tree), and the document's base URI.
//
// The page table has one slot per page of the tree's Count (bounded by
// maxPageCount); leaves beyond the last slot are not kept, and slots the tree
// does not fill stay empty. A tree that loops back on itself, nests deeper
// than maxTreeDepth or has far more kids to walk than pages makes the
// catalog not valid; a subtree shared by several parents is walked once for
// each of them.
//
// The catalog owns its pages, the two tables, the destinations objects and
// the base URI.
#pragma once

#include "base/Memory.h"
#include "pdf/PdfObject.h"

#include <memory>

class ByteString;
class InheritableAttributes;
class LinkDestination;
class PdfDict;
class PdfPage;

class DocCatalog {
public:
    // catalog as loaded by XrefTable::catalogObject; not taken over.
    explicit DocCatalog(PdfObject* catalog);
    ~DocCatalog();

    DocCatalog(const DocCatalog&) = delete;
    DocCatalog& operator=(const DocCatalog&) = delete;

    bool isValid() const { return valid; }
    int pageCount() const { return count; }
    // Page n (from 1); null for an empty slot or a number outside the table.
    PdfPage* page(int n) const;
    // The base URI, or null.
    ByteString* baseUri() const { return uri.get(); }
    // Page number (from 1) of the first page given by the reference num gen,
    // or 0.
    int pageNumberOfRef(int num, int gen) const;
    // The destination array that the name stands for, looked up in Dests and
    // then in the name tree, into out (empty); a dictionary value gives its D
    // array. A null object when the name is unknown, or, after the message,
    // when its value is no destination.
    PdfObject* namedDestinationArray(const ByteString* name, PdfObject* out) const;
    // The destination that the name stands for, with its page given by
    // reference: a new one for the caller, which may be not valid; null when
    // namedDestinationArray finds none.
    LinkDestination* namedDestination(const ByteString* name) const;

    static const int maxPageCount = 1 << 20;
    static const int maxTreeDepth = 256;
    // The walk looks at no more than 2 * pageCount() + spareTreeVisits kids:
    // a real tree has fewer inner nodes than pages, while nodes shared at
    // every level could make the walk grow exponentially with the depth.
    static const int spareTreeVisits = 1 << 16;

private:
    struct PageRef {
        int num, gen;
    };

    bool readPageTree(PdfObject* catalog);
    void readDestinations(PdfObject* catalog);
    void readBaseUri(PdfObject* catalog);
    int walkPageTree(PdfDict* node, const InheritableAttributes* inherited, int index, int depth);
    int addPage(PdfDict* pageDict, const PdfObject& rawKid, const InheritableAttributes* attrs,
                int index);
    bool enterNode(const PdfObject& rawNode);
    void leaveNode(const PdfObject& rawNode);
    int treeFailure(int index);
    PdfObject* searchNameTree(const PdfObject& node, const char* name, PdfObject* out,
                              int depth) const;
    static PdfObject* searchNameArray(const PdfObject& names, const char* name, PdfObject* out);
    static bool limitsCover(const PdfObject& kid, const char* name);

    std::unique_ptr<std::unique_ptr<PdfPage>[]> pages;
    std::unique_ptr<PageRef[], CheckedFree> pageRefs;
    int count;
    PdfObject destinations;
    PdfObject nameTree;
    std::unique_ptr<ByteString> uri;
    // During the walk, one flag per object number of the active table: the
    // page tree nodes given by reference that the walk is inside of.
    std::unique_ptr<unsigned char[], CheckedFree> onPath;
    int pathSize;
    int treeVisitsLeft;
    bool valid;
};
