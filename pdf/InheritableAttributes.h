// The attributes that a page inherits down the page tree: media box, crop
// box, rotation and resources, each taken from the nearest node on the way
// down from the root that sets it. One set is made per tree node from its
// parent's set and the node's dictionary; every page keeps its own.
//
// The set owns its resources object (a duplicate of the parent's or the
// node's own dictionary). Boxes are kept as written, not sorted.
#pragma once

#include "pdf/PdfObject.h"

class PdfDict;

struct PageBox {
    double x1, y1, x2, y2;
};

class InheritableAttributes {
public:
    // parent is null for the root of the tree; node is the node's dictionary.
    InheritableAttributes(const InheritableAttributes* parent, PdfDict* node);

    InheritableAttributes(const InheritableAttributes&) = delete;
    InheritableAttributes& operator=(const InheritableAttributes&) = delete;

    const PageBox& getMediaBox() const { return mediaBox; }
    const PageBox& getCropBox() const { return cropBox; }
    // The crop box when it cuts off more than a quarter of its own width or
    // height on some side of the media box, otherwise the media box.
    const PageBox& getPageBox() const { return cropIsSignificant ? cropBox : mediaBox; }
    bool isCropSignificant() const { return cropIsSignificant; }
    // A crop box was given and is not empty: the page is clipped to it.
    bool hasCropBox() const { return cropBox.x2 > cropBox.x1; }
    // Degrees, 0 to 359.
    int getRotation() const { return rotation; }
    // The resource dictionary in force, or null.
    PdfDict* getResourceDict() const;

private:
    static void readBox(PdfDict* node, const char* key, PageBox* box);
    bool cropCutsMoreThanAQuarter() const;

    PageBox mediaBox;
    PageBox cropBox;
    bool cropIsSignificant;
    int rotation;
    PdfObject resources;
};
