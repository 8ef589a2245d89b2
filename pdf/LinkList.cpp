/*
 * Builds a page's link list in one pass: each array element is resolved, tested for being a link
 * and turned into a LinkAnnotation, and append stores the valid ones in a growing block of
 * pointers.
 */
#include "pdf/LinkList.h"

#include "base/Memory.h"
#include "pdf/LinkAnnotation.h"
#include "pdf/PdfObject.h"

LinkList::LinkList(const PdfObject& annots, const ByteString* baseUri)
    : links(nullptr), capacity(0), used(0) {
    if (!annots.isArray())
        return;
    for (int i = 0; i < annots.arrayCount(); ++i) {
        PdfObject annot;
        annots.arrayItem(i, &annot);
        if (annot.isDict()) {
            PdfObject subtype;
            annot.dictLookup("Subtype", &subtype);
            if (subtype.hasName("Link")) {
                LinkAnnotation* link = new LinkAnnotation(annot, baseUri);
                // Only append hands the link to the list, so one that is not valid has to be
                // deleted here.
                if (link->isValid())
                    append(link);
                else
                    delete link;
            }
        }
    }
}

LinkList::~LinkList() {
    for (int i = 0; i < used; ++i)
        delete links[i];
    checkedFree(links);
}

void LinkList::append(LinkAnnotation* link) {
    // The first link finds 0 == 0 and makes room for 16; the 17th grows the block to 32.
    if (used == capacity) {
        capacity += growthStep;
        links = static_cast<LinkAnnotation**>(
            checkedRealloc(links, sizeof(LinkAnnotation*) * static_cast<size_t>(capacity)));
    }
    links[used++] = link;
}
