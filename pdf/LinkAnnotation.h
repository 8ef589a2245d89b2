// One link annotation of a page: the rectangle it covers in default user
// space (sorted so that x1 <= x2 and y1 <= y2), the width of its border and
// the action it stands for, taken from its Dest entry or its A dictionary.
//
// The annotation owns its action. It is valid only when it has an action and
// the action is valid; building one that is not has said why on the error
// channel.
#pragma once

class ByteString;
class LinkAction;
class PdfObject;

class LinkAnnotation {
public:
    // dict: the annotation dictionary; baseUri (may be null) is the
    // document's base for relative URIs. Neither is taken over.
    LinkAnnotation(const PdfObject& dict, const ByteString* baseUri);
    ~LinkAnnotation();

    LinkAnnotation(const LinkAnnotation&) = delete;
    LinkAnnotation& operator=(const LinkAnnotation&) = delete;

    bool isValid() const { return valid; }
    void bounds(double* xMin, double* yMin, double* xMax, double* yMax,
                double* borderWidth) const;
    LinkAction* action() const { return linkAction; }

private:
    bool readRect(const PdfObject& dict);
    void readBorder(const PdfObject& dict);
    static LinkAction* readAction(const PdfObject& dict, const ByteString* baseUri);
    static LinkAction* actionOfKind(const PdfObject& action, const ByteString* baseUri);

    double x1, y1, x2, y2;
    double border;
    LinkAction* linkAction;
    bool valid;
};
