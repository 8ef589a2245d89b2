/*
 * Turns link annotations written as PDF text into one line of description and compares it with the
 * expected text. annotation() parses a dictionary, builds a LinkAnnotation, and joins its bounds,
 * border and described action with whatever was printed to stderr; linkList() does the like for a
 * whole annotation array. Because the messages are part of the compared text, a row without one
 * also proves that nothing was reported. Rows for actions and destinations share one valid
 * rectangle, so that their other entries alone decide the result.
 */
#include "pdf/LinkAnnotation.h"

#include "base/ByteString.h"
#include "pdf/LinkAction.h"
#include "pdf/LinkDestination.h"
#include "pdf/LinkList.h"
#include "support/PdfBytes.h"
#include "support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Indexed by the numeric value of DestinationKind, so the names must stay in the order of the
// enumerators.
const char* const kindNames[] = {"XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"};

// %g writes 0 as "0" and 1.5 as "1.5", so the expected texts carry no trailing zeros.
std::string number(double v) {
    char text[32];
    snprintf(text, sizeof text, "%g", v);
    return text;
}

// A null string reads "-", which keeps it apart from an empty one. The length is passed along, so
// the text does not end early at a zero byte.
std::string text(const ByteString* s) {
    return s ? std::string(s->cString(), s->getLength()) : "-";
}

// Every field of a destination that its kind sets, then the page.
std::string describe(const LinkDestination* d) {
    // Null is an ordinary case here: an action with a named destination has no explicit one, and
    // reads "GoTo - name A".
    if (!d)
        return "-";
    std::string out = kindNames[static_cast<int>(d->kind())];
    // A destination holds its page either as an object reference or as a number, and pageByRef()
    // tells which of the two may be read.
    if (d->pageByRef())
        out += " ref " + std::to_string(d->pageRef().num) + "," + std::to_string(d->pageRef().gen);
    else
        out += " page " + std::to_string(d->pageNumber());
    switch (d->kind()) {
    case DestinationKind::XYZ:
        // The three values of XYZ may be missing one by one. A missing one prints "-", which is
        // not the same as 0: "null 700 0" reads "left - top 700 zoom 0".
        out += d->hasLeft() ? " left " + number(d->left()) : " left -";
        out += d->hasTop() ? " top " + number(d->top()) : " top -";
        out += d->hasZoom() ? " zoom " + number(d->zoom()) : " zoom -";
        break;
    case DestinationKind::FitH:
    case DestinationKind::FitBH:
        out += " top " + number(d->top());
        break;
    case DestinationKind::FitV:
    case DestinationKind::FitBV:
        out += " left " + number(d->left());
        break;
    case DestinationKind::FitR:
        // Left, bottom, right, top is the order of the array, so /FitR 1 2 3 4 reads back as 1 2 3
        // 4 and swapped edges would show.
        out += " " + number(d->left()) + " " + number(d->bottom()) + " " + number(d->right()) +
               " " + number(d->top());
        break;
    // Fit and FitB carry no coordinates, so the page is all there is to print.
    default:
        break;
    }
    return out;
}

// actionKind() selects the class to cast to. The casts are unchecked, so each case has to name the
// class that belongs to its kind.
std::string describe(const LinkAction* a) {
    switch (a->actionKind()) {
    case ActionKind::GoTo: {
        auto g = static_cast<const LinkGoTo*>(a);
        return "GoTo " + describe(g->destination()) + " name " + text(g->destinationName());
    }
    case ActionKind::GoToR: {
        auto g = static_cast<const LinkGoToR*>(a);
        // Either the destination or its name is "-" in the expected rows, depending on whether /D
        // is an array or a name.
        return "GoToR file " + text(g->fileName()) + " " + describe(g->destination()) + " name " +
               text(g->destinationName());
    }
    case ActionKind::Launch: {
        auto l = static_cast<const LinkLaunch*>(a);
        return "Launch " + text(l->fileName()) + " params " + text(l->parameters());
    }
    case ActionKind::URI:
        return "URI " + text(static_cast<const LinkURI*>(a)->uri());
    case ActionKind::Unknown:
        return "Unknown " + text(static_cast<const LinkUnknown*>(a)->actionName());
    }
    // Reached only if the kind matches none of the cases above.
    return "?";
}

// The annotation made from the dictionary text, described, or "dropped",
// followed by what it reported.
std::string annotation(const std::string& dict, const char* base = nullptr) {
    PdfObject obj = parsedObject(dict);
    // A null base means that no base URI is given, which differs from an empty one in this helper.
    ByteString* baseUri = base ? new ByteString(base) : nullptr;
    // Messages must be printed here, since they become part of the result.
    SettingsGuard loud(false);
    // Capturing starts before the constructor, because reading the dictionary and reporting its
    // errors both happen there.
    testing::internal::CaptureStderr();
    LinkAnnotation link(obj, baseUri);
    std::string messages = testing::internal::GetCapturedStderr();
    // The dictionary and the base are gone before the link is looked at, so the link must hold its
    // own copy of what it needs.
    obj.clear();
    delete baseUri;
    std::string out = "dropped";
    // Bounds and action are asked of a valid link only; an invalid one is described by its
    // messages alone.
    if (link.isValid()) {
        double x1, y1, x2, y2, border;
        link.bounds(&x1, &y1, &x2, &y2, &border);
        out = number(x1) + " " + number(y1) + " " + number(x2) + " " + number(y2) + " border " +
              number(border) + ": " + describe(link.action());
    }
    // A message keeps its final newline, so expected texts with an error end in "\n".
    return out + (messages.empty() ? "" : " | " + messages);
}

// The trailing space separates the rectangle from the entries appended to it.
const std::string rect = "/Rect [0 0 10 10] ";

} // namespace

TEST(LinkAnnotation, RectangleAndBorder) {
    // Corners are sorted on each axis: 100 200 50 150 becomes 50 150 100 200. The border width is
    // the third element of /Border. A malformed border is reported and read as 0 but the link is
    // kept, whereas a malformed rectangle drops it. A null border passes silently, like a missing
    // one.
    struct Row {
        const char* name;
        std::string dict;
        const char* expected;
    } rows[] = {
        {"sorted corners", "<< /Rect [100 200 50 150] /Dest /A >>",
         "50 150 100 200 border 0: GoTo - name A"},
        {"border width", "<< /Rect [0 0 1 1] /Border [0 0 2] /Dest /A >>",
         "0 0 1 1 border 2: GoTo - name A"},
        {"border as a number", "<< /Rect [0 0 1 1] /Border 2 /Dest /A >>",
         "0 0 1 1 border 0: GoTo - name A | Error: Bad annotation border\n"},
        {"short border", "<< /Rect [0 0 1 1] /Border [0 0] /Dest /A >>",
         "0 0 1 1 border 0: GoTo - name A | Error: Bad annotation border\n"},
        {"null border", "<< /Rect [0 0 1 1] /Border null /Dest /A >>",
         "0 0 1 1 border 0: GoTo - name A"},
        {"real corners", "<< /Rect [0.5 1 2.25 3] /Dest /A >>",
         "0.5 1 2.25 3 border 0: GoTo - name A"},
        {"rect not an array", "<< /Rect 5 /Dest /A >>",
         "dropped | Error: Annotation rectangle is wrong type\n"},
        {"no rect", "<< /Dest /A >>", "dropped | Error: Annotation rectangle is wrong type\n"},
        {"rect element not a number", "<< /Rect [0 0 1 (x)] /Dest /A >>",
         "dropped | Error: Bad annotation rectangle\n"},
        {"short rect", "<< /Rect [0 0 1] /Dest /A >>",
         "dropped | Error: Bad annotation rectangle\n"},
        {"empty rect", "<< /Rect [] /Dest /A >>", "dropped | Error: Bad annotation rectangle\n"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(annotation(row.dict), row.expected) << row.name;
}

TEST(LinkAnnotation, Actions) {
    // Page numbers of another file count from 0 in the PDF and from 1 in the result, so [0 /Fit]
    // is page 1 and [4 /Fit] page 5. In a file dictionary /Unix is preferred to /F. A /Named
    // action is kept as an unknown one that carries its type name.
    struct Row {
        const char* name;
        std::string entries;
        const char* expected;
    } rows[] = {
        {"Dest name", "/Dest /Chapter1", "GoTo - name Chapter1"},
        {"Dest string", "/Dest (chap 2)", "GoTo - name chap 2"},
        {"Dest wins over A", "/Dest /A /A << /S /URI /URI (x) >>", "GoTo - name A"},
        {"GoTo action", "/A << /S /GoTo /D [3 0 R /Fit] >>", "GoTo Fit ref 3,0 name -"},
        {"GoToR by page number", "/A << /S /GoToR /F (other.pdf) /D [0 /Fit] >>",
         "GoToR file other.pdf Fit page 1 name -"},
        {"GoToR named", "/A << /S /GoToR /F (other.pdf) /D /Intro >>",
         "GoToR file other.pdf - name Intro"},
        {"GoToR file dictionary", "/A << /S /GoToR /F << /F (f.pdf) >> /D [4 /Fit] >>",
         "GoToR file f.pdf Fit page 5 name -"},
        {"Unix file name first", "/A << /S /GoToR /F << /F (f.pdf) /Unix (u.pdf) >> /D /N >>",
         "GoToR file u.pdf - name N"},
        {"Launch", "/A << /S /Launch /F (manual.PDF) >>", "Launch manual.PDF params -"},
        {"Launch Unix", "/A << /S /Launch /Unix << /F (prog) /P (-v) >> >>",
         "Launch prog params -v"},
        {"URI", "/A << /S /URI /URI (http://a/?b&c) >>", "URI http://a/?b&c"},
        {"Named", "/A << /S /Named /N /NextPage >>", "Unknown Named"},
    };
    for (const Row& row : rows) {
        // The prefix comes from the shared rectangle and the missing border.
        std::string expected = std::string("0 0 10 10 border 0: ") + row.expected;
        EXPECT_EQ(annotation("<< " + rect + row.entries + " >>"), expected) << row.name;
    }
}

TEST(LinkAnnotation, Destinations) {
    // Each kind reads as many numbers as it needs after its name. Both parts of the page reference
    // are printed, so "3 1 R" must read "3,1".
    struct Row {
        const char* name;
        const char* dest;
        const char* expected;
    } rows[] = {
        {"XYZ", "[3 0 R /XYZ null 700 0]", "XYZ ref 3,0 left - top 700 zoom 0"},
        {"XYZ all set", "[3 1 R /XYZ 10 20 1.5]", "XYZ ref 3,1 left 10 top 20 zoom 1.5"},
        {"Fit", "[3 0 R /Fit]", "Fit ref 3,0"},
        {"FitH", "[3 0 R /FitH 500]", "FitH ref 3,0 top 500"},
        {"FitV", "[3 0 R /FitV 40]", "FitV ref 3,0 left 40"},
        {"FitR", "[3 0 R /FitR 1 2 3 4]", "FitR ref 3,0 1 2 3 4"},
        {"FitB", "[3 0 R /FitB]", "FitB ref 3,0"},
        {"FitBH", "[3 0 R /FitBH 7]", "FitBH ref 3,0 top 7"},
        {"FitBV", "[3 0 R /FitBV 8]", "FitBV ref 3,0 left 8"},
    };
    for (const Row& row : rows) {
        // The destination is explicit in these rows, so the name is "-" throughout.
        std::string expected = std::string("0 0 10 10 border 0: GoTo ") + row.expected + " name -";
        EXPECT_EQ(annotation("<< " + rect + "/Dest " + row.dest + " >>"), expected) << row.name;
    }
}

// Every message of a link that cannot be read; each drops the link.
TEST(LinkAnnotation, Failures) {
    // Pages of this document must be given by reference and pages of another file by number; the
    // wrong way round is an error. The number is raised by one when read, so 2147483647, the
    // largest 32-bit int, has no valid result and is refused like -1. Missing coordinates are
    // errors too: XYZ needs its three elements even though one of them may be null.
    struct Row {
        const char* name;
        std::string entries;
        const char* message;
    } rows[] = {
        {"neither Dest nor A", "", "Missing annotation destination/action"},
        {"A not a dictionary", "/A /GoTo", "Missing annotation destination/action"},
        {"S not a name", "/A << /S (URI) /URI (x) >>", "Bad annotation action"},
        {"no S", "/A << /URI (x) >>", "Bad annotation action"},
        {"destination of no kind", "/Dest 5", "Illegal annotation destination"},
        {"GoTo without D", "/A << /S /GoTo >>", "Illegal annotation destination"},
        {"page by number in this document", "/Dest [0 /Fit]", "Bad annotation destination"},
        {"page by reference in another file", "/A << /S /GoToR /F (o.pdf) /D [3 0 R /Fit] >>",
         "Bad annotation destination"},
        {"negative page number", "/A << /S /GoToR /F (o.pdf) /D [-1 /Fit] >>",
         "Bad annotation destination"},
        {"page number without a successor", "/A << /S /GoToR /F (o.pdf) /D [2147483647 /Fit] >>",
         "Bad annotation destination"},
        {"empty destination", "/Dest []", "Bad annotation destination"},
        {"unknown kind", "/Dest [3 0 R /FitX]", "Unknown annotation destination type"},
        {"missing kind", "/Dest [3 0 R]", "Unknown annotation destination type"},
        {"FitH without top", "/Dest [3 0 R /FitH]", "Bad annotation destination position"},
        {"FitR with a string", "/Dest [3 0 R /FitR 1 2 3 (4)]",
         "Bad annotation destination position"},
        {"short FitR", "/Dest [3 0 R /FitR 1 2 3]", "Bad annotation destination position"},
        {"XYZ with a name", "/Dest [3 0 R /XYZ /L 1 1]", "Bad annotation destination position"},
        {"short XYZ", "/Dest [3 0 R /XYZ 1 2]", "Bad annotation destination position"},
        {"file spec of no kind", "/A << /S /GoToR /F 5 /D /N >>", "Illegal file spec in link"},
        {"file dictionary without names", "/A << /S /Launch /F << /DOS (x.exe) >> >>",
         "Illegal file spec in link"},
        {"Unix dictionary without F", "/A << /S /Launch /Unix << /P (x) >> >>",
         "Illegal file spec in link"},
        {"Launch without F or Unix", "/A << /S /Launch /Win << /F (x) >> >>",
         "Bad launch-type link action"},
        {"URI not a string", "/A << /S /URI /URI /x >>", "Illegal URI-type link"},
    };
    for (const Row& row : rows) {
        // The whole text is compared, so a second message for the same link would fail the row.
        std::string expected = std::string("dropped | Error: ") + row.message + "\n";
        EXPECT_EQ(annotation("<< " + rect + row.entries + " >>"), expected) << row.name;
    }
}

// The file name by itself does not make a link: /D is required for GoToR, with the same message as
// for GoTo.
TEST(LinkAnnotation, GoToRWithoutDestinationIsDropped) {
    EXPECT_EQ(annotation("<< " + rect + "/A << /S /GoToR /F (o.pdf) >> >>"),
              "dropped | Error: Illegal annotation destination\n");
}

TEST(LinkAnnotation, RelativeUriJoinsTheBase) {
    // Base and URI are joined with one slash: it is added if neither has it and dropped once if
    // both do. After a base ending in "?" the leading slash goes as well, so "find?" and "/q=1"
    // give "find?q=1". A colon ahead of any slash marks an absolute URI, which ignores the base;
    // in "a/b:c" the slash comes first, so it is joined. An empty base changes nothing.
    struct Row {
        const char* name;
        const char* uri;
        const char* base;
        const char* expected;
    } rows[] = {
        {"no base", "x.html", nullptr, "x.html"},
        {"base with slash", "x.html", "doc/", "doc/x.html"},
        {"base without slash", "x.html", "doc", "doc/x.html"},
        {"both slashes", "/x.html", "doc/", "doc/x.html"},
        {"leading slash only", "/x.html", "doc", "doc/x.html"},
        {"base ending in a question mark", "/q=1", "find?", "find?q=1"},
        {"absolute URI", "http://b/x.html", "doc/", "http://b/x.html"},
        {"colon before slash", "mailto:a@b", "http://h/", "mailto:a@b"},
        {"slash before colon", "a/b:c", "http://h/", "http://h/a/b:c"},
        {"empty base", "x.html", "", "x.html"},
        {"empty base, leading slash", "/x.html", "", "/x.html"},
        {"empty URI", "", "doc", "doc/"},
    };
    for (const Row& row : rows) {
        std::string dict = "<< " + rect + "/A << /S /URI /URI (" + row.uri + ") >> >>";
        EXPECT_EQ(annotation(dict, row.base),
                  std::string("0 0 10 10 border 0: URI ") + row.expected)
            << row.name;
    }
}

namespace {

// The page's links as "x1,y1 ..." of each link kept, and the messages.
std::string linkList(const std::string& annots) {
    PdfObject obj = parsedObject(annots);
    SettingsGuard loud(false);
    testing::internal::CaptureStderr();
    LinkList list(obj, nullptr);
    std::string out = std::to_string(list.count()) + " links";
    // Up to three links are listed, which is enough to see their order; the count before them
    // covers the rest.
    for (int i = 0; i < list.count() && i < 3; ++i) {
        double x1, y1, x2, y2, border;
        list.linkAt(i)->bounds(&x1, &y1, &x2, &y2, &border);
        // The left edge alone identifies a link, so the rows give their links different ones.
        out += " " + number(x1);
    }
    obj.clear();
    std::string messages = testing::internal::GetCapturedStderr();
    return out + (messages.empty() ? "" : " | " + messages);
}

} // namespace

TEST(LinkList, KeepsValidLinksOfTheArray) {
    // Elements are passed over without a message unless they are dictionaries whose /Subtype is
    // the name Link. The check comes before the rectangle is read: a /Text annotation with /Rect 5
    // reports nothing, while a link with a bad rectangle does, and the links after it are still
    // read.
    struct Row {
        const char* name;
        std::string annots;
        const char* expected;
    } rows[] = {
        {"links in order",
         "[<< /Subtype /Link /Rect [1 0 2 2] /Dest /A >> << /Subtype /Link /Rect [2 0 3 3] "
         "/Dest /B >>]",
         "2 links 1 2"},
        {"other subtypes pass silently",
         "[<< /Subtype /Text /Rect 5 >> << /Subtype /Link /Rect [7 0 8 8] /Dest /A >>]",
         "1 links 7"},
        {"no subtype", "[<< /Rect [7 0 8 8] /Dest /A >>]", "0 links"},
        {"subtype as a string", "[<< /Subtype (Link) /Rect [7 0 8 8] /Dest /A >>]", "0 links"},
        {"elements that are no dictionaries", "[1 (x) /Link [/Link] null 5 0 R]", "0 links"},
        {"a bad link is dropped after its message",
         "[<< /Subtype /Link /Rect 1 >> << /Subtype /Link /Rect [4 0 5 5] /Dest /A >>]",
         "1 links 4 | Error: Annotation rectangle is wrong type\n"},
        {"not an array", "<< /Subtype /Link /Rect [4 0 5 5] /Dest /A >>", "0 links"},
        {"null", "null", "0 links"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(linkList(row.annots), row.expected) << row.name;
}

TEST(LinkList, ThousandsOfAnnotations) {
    std::string annots = "[";
    for (int i = 0; i < 5000; ++i) {
        annots += "<< /Subtype /Link /Rect [" + std::to_string(i) + " 0 1 1] /Dest /D >> ";
        // After an even i comes a link with a bad destination, after an odd one a plain number.
        // That makes 10000 elements, of which the 5000 links with /Dest /D must remain.
        annots += i % 2 ? "7 " : "<< /Subtype /Link /Rect [0 0 1 1] /Dest 5 >> ";
    }
    annots += "]";
    PdfObject obj = parsedObject(annots);
    // The 2500 bad links would each report an error, and messages are not what is tested here.
    SettingsGuard quiet(true);
    LinkList list(obj, nullptr);
    // The links are read after the array is gone, so the list must not depend on it.
    obj.clear();
    ASSERT_EQ(list.count(), 5000);
    double x1, y1, x2, y2, border;
    list.linkAt(4999)->bounds(&x1, &y1, &x2, &y2, &border);
    // The last link was written as [4999 0 1 1]; sorting its corners puts 1 on the left and 4999
    // on the right.
    EXPECT_EQ(x1, 1);
    EXPECT_EQ(x2, 4999);
}
