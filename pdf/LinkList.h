// The links of one page: every annotation of the page's Annots array that is
// a dictionary with Subtype Link and reads as a valid LinkAnnotation, in the
// order of the array. Other annotations, elements that are no dictionaries
// and links that could not be read are left out (the last after their
// message).
//
// The list owns its links; the document builds one per page just before the
// page is rendered and keeps it until the next page.
#pragma once

class ByteString;
class LinkAnnotation;
class PdfObject;

class LinkList {
public:
    // annots: the page's Annots, resolved (anything but an array gives an
    // empty list); baseUri may be null. Neither is taken over.
    LinkList(const PdfObject& annots, const ByteString* baseUri);
    ~LinkList();

    LinkList(const LinkList&) = delete;
    LinkList& operator=(const LinkList&) = delete;

    int count() const { return used; }
    // i from 0 to count() - 1.
    LinkAnnotation* linkAt(int i) const { return links[i]; }

    static const int growthStep = 16;

private:
    void append(LinkAnnotation* link);

    LinkAnnotation** links;
    int capacity;
    int used;
};
