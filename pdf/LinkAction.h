// What a link does when it is followed: the action classes of a link
// annotation. A GoTo names a destination in this document (explicit, or a
// name for the catalog to look up), a GoToR a destination in another file, a
// Launch a file to open, a URI a resource to fetch (joined with the
// document's base URI when it is relative); any other action is kept only by
// its name.
//
// Each action owns its destination, names and texts. An action that could
// not be read has said why on the error channel and is not valid; the link
// that holds it is then dropped.
#pragma once

class ByteString;
class LinkDestination;
class PdfObject;

// The numbering is fixed.
enum class ActionKind {
    GoTo = 0,
    GoToR = 1,
    Launch = 2,
    URI = 3,
    Unknown = 4,
};

class LinkAction {
public:
    LinkAction() = default;
    virtual ~LinkAction();
    virtual bool isValid() const = 0;
    virtual ActionKind actionKind() const = 0;

    LinkAction(const LinkAction&) = delete;
    LinkAction& operator=(const LinkAction&) = delete;
};

// The file name of a file specification: a string as it is, or a
// dictionary's Unix string, else its F string. Null after the message for
// anything else; otherwise a new string for the caller.
ByteString* fileNameFromSpec(const PdfObject& spec);

// u joined with the base URI: u itself when it names a scheme (a ":" before
// any "/") or when there is no base (null or empty); otherwise the base, one
// "/", and u. A new string for the caller.
ByteString* joinedUri(const ByteString* base, const ByteString* u);

class LinkGoTo : public LinkAction {
public:
    // dest: a name or string (a named destination) or a destination array
    // whose page is given by reference.
    explicit LinkGoTo(const PdfObject& dest);
    ~LinkGoTo() override;
    bool isValid() const override { return dest || destName; }
    ActionKind actionKind() const override { return ActionKind::GoTo; }
    LinkDestination* destination() const { return dest; }
    ByteString* destinationName() const { return destName; }

private:
    LinkDestination* dest;
    ByteString* destName;
};

class LinkGoToR : public LinkAction {
public:
    // fileSpec as for fileNameFromSpec; dest as for LinkGoTo, except that an
    // array gives its page by number.
    LinkGoToR(const PdfObject& fileSpec, const PdfObject& dest);
    ~LinkGoToR() override;
    bool isValid() const override { return file && (dest || destName); }
    ActionKind actionKind() const override { return ActionKind::GoToR; }
    ByteString* fileName() const { return file; }
    LinkDestination* destination() const { return dest; }
    ByteString* destinationName() const { return destName; }

private:
    ByteString* file;
    LinkDestination* dest;
    ByteString* destName;
};

class LinkLaunch : public LinkAction {
public:
    // action: the action dictionary, with F or a Unix dictionary of F and P.
    explicit LinkLaunch(const PdfObject& action);
    ~LinkLaunch() override;
    bool isValid() const override { return file != nullptr; }
    ActionKind actionKind() const override { return ActionKind::Launch; }
    ByteString* fileName() const { return file; }
    ByteString* parameters() const { return params; }

private:
    ByteString* file;
    ByteString* params;
};

class LinkURI : public LinkAction {
public:
    // uriValue must be a string; baseUri may be null.
    LinkURI(const PdfObject& uriValue, const ByteString* baseUri);
    ~LinkURI() override;
    bool isValid() const override { return text != nullptr; }
    ActionKind actionKind() const override { return ActionKind::URI; }
    ByteString* uri() const { return text; }

private:
    ByteString* text;
};

class LinkUnknown : public LinkAction {
public:
    // The action's S name, copied.
    explicit LinkUnknown(const char* name);
    ~LinkUnknown() override;
    bool isValid() const override { return true; }
    ActionKind actionKind() const override { return ActionKind::Unknown; }
    ByteString* actionName() const { return name; }

private:
    ByteString* name;
};
