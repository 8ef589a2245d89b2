/*
 * Checks how links are matched to text, written out and filtered. The area tests decide which link
 * a piece of text belongs to, the markup tests cover the anchor put around that text, and the
 * scheme tests cover which targets are accepted. Links go into a list by value and are copied out
 * again, so their target strings have to survive copying, assignment and growth of the list. The
 * larger tables print a row's name on failure.
 */
#include "base/ByteString.h"
#include "html/HtmlLink.h"
#include "html/LinkScheme.h"
#include "html/PageLinks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// wrap is given a heap string that this helper does not touch again, and hands back a heap string
// that the helper deletes once its bytes are copied.
std::string wrapped(const char* target, const char* content) {
    ByteString t(target);
    HtmlLink link(0, 0, 1, 1, &t);
    ByteString* html = link.wrap(new ByteString(content));
    std::string out(html->cString(), html->getLength());
    delete html;
    return out;
}

} // namespace

// The link area spans x 150 to 200 and y 100 to 120 (device y grows down).
TEST(HtmlLink, ContainsBoundaries) {
    ByteString target("t");
    HtmlLink link(150, 100, 200, 120, &target);
    // Sideways the piece must reach past the edge, not just touch it. Vertically its middle
    // decides, with the top edge excluded and the bottom edge included: 90 to 110 has its middle
    // at 100 and fails, 90.5 to 110 has it at 100.25 and passes, 110 to 130 has it at 120 and
    // passes.
    struct Row {
        const char* name;
        double xmin, ymin, xmax, ymax;
        bool contained;
    } rows[] = {
        {"inside", 160, 105, 190, 115, true},
        {"touching the left edge", 100, 105, 150, 115, false},
        {"one unit across the left edge", 100, 105, 151, 115, true},
        {"touching the right edge", 200, 105, 250, 115, false},
        {"one unit across the right edge", 199, 105, 250, 115, true},
        {"wider than the area", 0, 105, 400, 115, true},
        {"middle on the top edge", 160, 90, 190, 110, false},
        {"middle just below the top edge", 160, 90.5, 190, 110, true},
        {"middle on the bottom edge", 160, 110, 190, 130, true},
        {"middle below the bottom edge", 160, 110.5, 190, 130, false},
        {"taller than the area, middle inside", 160, 50, 190, 170, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(link.contains(row.xmin, row.ymin, row.xmax, row.ymax), row.contained)
            << row.name;
}

TEST(HtmlLink, WrapWritesTheTargetAsAnAttributeValue) {
    EXPECT_EQ(wrapped("x.html#2", "text"), "<a href=\"x.html#2\">text</a>");
    EXPECT_EQ(wrapped("", "<b>bold</b>"), "<a href=\"\"><b>bold</b></a>");
    EXPECT_EQ(wrapped("a?b=1&c=\"2\"<>", "t"),
              "<a href=\"a?b=1&amp;c=&quot;2&quot;&lt;&gt;\">t</a>");
}

TEST(HtmlLink, CopiesOwnTheirTarget) {
    ByteString target("first");
    PageLinks links;
    for (int i = 0; i < 40; ++i)
        links.appendLink(HtmlLink(i, 0, i + 1, 10, &target));
    // Exercises the copy constructor and then assignment over a link that already holds a target;
    // xMin 5 shows that link 3 was fully replaced.
    HtmlLink copy = links.linkAt(3);
    copy = links.linkAt(5);
    EXPECT_EQ(copy.xMin, 5);
    EXPECT_STREQ(copy.getTarget()->cString(), "first");
    EXPECT_EQ(links.size(), 40);
}

TEST(PageLinks, FirstContainingLinkWins) {
    ByteString a("a"), b("b");
    PageLinks links;
    EXPECT_EQ(links.findLink(0, 0, 10, 10), PageLinks::none);
    links.appendLink(HtmlLink(0, 0, 100, 100, &a));
    links.appendLink(HtmlLink(50, 0, 200, 100, &b));
    // The span 60 to 90 lies in both areas (0 to 100 and 50 to 200), so the lower index is
    // returned; 120 to 150 lies in the second alone.
    EXPECT_EQ(links.findLink(60, 10, 90, 20), 0);
    EXPECT_EQ(links.findLink(120, 10, 150, 20), 1);
    EXPECT_EQ(links.findLink(300, 10, 350, 20), PageLinks::none);
}

// Read as a browser reads an href: leading blanks and control bytes passed
// over, tabs and line breaks dropped anywhere, the scheme compared in any
// case.
TEST(LinkScheme, OnlySafeSchemesOrRelativeTargets) {
    // A colon ends a scheme when what precedes it has the form of one: a letter first, then
    // letters, digits, plus, dot or hyphen. A slash, question mark, hash or space before the colon
    // makes the target relative, and so accepted. Unknown schemes are refused, which is why the
    // drive letter C: fails too.
    struct Row {
        const char* name;
        std::string target;
        bool safe;
    } rows[] = {
        {"relative file", "other.html#3", true},
        {"empty", "", true},
        {"http", "http://example.com/", true},
        {"https in capitals", "HTTPS://example.com/", true},
        {"ftp", "ftp://h/f", true},
        {"mailto", "mailto:a@b", true},
        {"tel", "tel:+1", true},
        {"news", "news:comp.lang", true},
        {"file", "file:///tmp/x", true},
        {"javascript", "javascript:alert(1)", false},
        {"data", "data:text/html,<script>", false},
        {"vbscript", "vbscript:x", false},
        {"capital letters", "JavaScript:alert(1)", false},
        {"leading blanks", "  javascript:alert(1)", false},
        {"leading control bytes", std::string("\x00\x01\x1f java", 8) + "script:x", false},
        {"leading bytes mixed with tabs", "\x01\t \x20\njavascript:x", false},
        {"control byte inside the scheme", "java\x01script:x", true},
        {"tab inside the scheme", "java\tscript:alert(1)", false},
        {"line feed inside the scheme", "java\nscript:alert(1)", false},
        {"carriage return before the colon", "javascript\r:alert(1)", false},
        {"tab in a safe scheme", "ht\ttp://h/", true},
        {"slash before the colon", "dir/javascript:x", true},
        {"question mark before the colon", "?javascript:x", true},
        {"hash before the colon", "#javascript:x", true},
        {"space inside the scheme", "java script:x", true},
        {"digit first", "1javascript:x", true},
        {"drive letter", "C:\\docs\\a.pdf", false},
        {"long unknown scheme", "averyveryverylongscheme:x", false},
        {"scheme with plus and dot", "svn+ssh.x:y", false},
        {"colon first", ":javascript", true},
        {"percent-encoded colon", "javascript%3Aalert(1)", true},
    };
    for (const Row& row : rows) {
        // One target begins with a zero byte, so the length must be passed; measuring it as a C
        // string would give an empty target.
        ByteString target(row.target.data(), static_cast<int>(row.target.size()));
        EXPECT_EQ(isSafeLinkTarget(&target), row.safe) << row.name;
    }
}
