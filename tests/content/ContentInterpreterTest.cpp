/*
 * Runs small content streams through ContentInterpreter and compares the calls reaching a
 * recording device, and the messages on stderr, with literal text. PageRun carries most tests: it
 * builds a file in memory, opens it, loads resources and contents, runs the interpreter and keeps
 * the device and the captured messages. Tests then pick operations by name with only() or count
 * them with count(). The interpreter makes its closing calls when it is deleted, so the delete has
 * to come before calls or messages are read. Objects 1 to 4 have set roles in the file, and the
 * extra objects of a test are numbered from 5.
 */
#include "content/ContentInterpreter.h"
#include "base/Settings.h"

#include "base/ErrorReport.h"
#include "content/GraphicsState.h"
#include "content/ImageColorMap.h"
#include "pdf/InheritableAttributes.h"
#include "pdf/PdfDict.h"
#include "pdf/XrefTable.h"
#include "stream/Stream.h"
#include "support/HexText.h"
#include "support/OpenedPdf.h"
#include "support/PdfBytes.h"
#include "support/RecordingDevice.h"
#include "support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Six significant digits without trailing zeros, so a sum such as 0.30000000000000004 prints as
// 0.3 and 6.0 as 6. The expected strings depend on this: rounding noise in the last bits does not
// show, while a real shift in position does.
std::string number(double v) {
    char text[32];
    snprintf(text, sizeof text, "%g", v);
    return text;
}

// The recording device with the arguments these tests look at: character
// positions and advances, the colour and path at the calls that use them.
class TracingDevice : public RecordingDevice {
public:
    using RecordingDevice::RecordingDevice;

    void drawCharacter(GraphicsState*, double x, double y, double dx, double dy,
                       unsigned char code) override {
        // The code goes in as a raw byte. A space therefore shows as three blanks in a row, as in
        // "drawCharacter   6 0 8 0", and the expected strings must keep them.
        calls.push_back("drawCharacter " + std::string(1, static_cast<char>(code)) + " " +
                        number(x) + " " + number(y) + " " + number(dx) + " " + number(dy));
    }
    void drawCode(GraphicsState*, double x, double y, double dx, double dy,
                  unsigned code) override {
        char hex[16];
        // Upper-case hex without padding: the two-byte code 0001 is written as 1, so the text
        // tells the code's value but not how many bytes it took.
        snprintf(hex, sizeof hex, "%X", code);
        calls.push_back(std::string("drawCode ") + hex + " " + number(x) + " " + number(y) + " " +
                        number(dx) + " " + number(dy));
    }
    void fillColorChanged(GraphicsState* state) override {
        // The colour is turned into text during the call, because the state it is read from goes
        // on changing with the operators that follow.
        const RgbColor* c = state->getFillColor();
        calls.push_back("fillColorChanged " + number(c->r) + " " + number(c->g) + " " +
                        number(c->b));
    }
    // With strokeColors the stroke colour is traced like the fill colour.
    void strokeColorChanged(GraphicsState* state) override {
        if (!strokeColors) {
            // The base class records the bare name, which is the form the page set-up test expects
            // for the stroke colour.
            RecordingDevice::strokeColorChanged(state);
            return;
        }
        const RgbColor* c = state->getStrokeColor();
        calls.push_back("strokeColorChanged " + number(c->r) + " " + number(c->g) + " " +
                        number(c->b));
    }
    // Unlike the base recorder's bare names, which the even-odd variants still give, these three
    // entries carry the points. They are copied during the call, as the path belongs to the state
    // and later operators replace it.
    void clipPath(GraphicsState* state) override { calls.push_back("clipPath " + path(state)); }
    void fillPath(GraphicsState* state) override { calls.push_back("fillPath " + path(state)); }
    void strokePath(GraphicsState* state) override { calls.push_back("strokePath " + path(state)); }
    void drawText(GraphicsState* state, ByteString* s) override {
        // The base class has to append its entry first, since the position is added to
        // calls.back(). The position is where the string starts: in "(a b) Tj (c) Tj" the advance
        // of the first string only shows in the entry of the second.
        RecordingDevice::drawText(state, s);
        calls.back() += " at " + number(state->getCurX()) + " " + number(state->getCurY());
    }
    void textShifted(GraphicsState* state, double amount) override {
        // Gives the raw number of the TJ array and the x position after the move. With 10 point
        // text at x = 6, the number -500 moves by 5 and the entry ends in "to 11".
        calls.push_back("textShifted " + number(amount) + " to " + number(state->getCurX()));
    }
    void drawColorImage(GraphicsState* state, Stream* str, int width, int height,
                        ImageColorMap* map, bool inlineImage) override {
        RecordingDevice::drawColorImage(state, str, width, height, map, inlineImage);
        // Adds components per pixel and bits per component, for example 3x8 for an 8-bit RGB
        // image. As in drawText, this extends the entry the base class has just appended.
        calls.back() += " " + std::to_string(map->componentsPerPixel()) + "x" +
                        std::to_string(map->bitsPerComponent());
    }

    // Must be set before the interpreter is created, because the refresh at the start of a page
    // already reports the stroke colour.
    bool strokeColors = false;

    // Points of one subpath follow each other directly and a further subpath starts with " |".
    // Control points of curves are listed like other points, so a curve adds three pairs to the
    // text.
    static std::string path(GraphicsState* state) {
        std::string text;
        PathShape* p = state->getPath();
        for (int s = 0; s < p->getSubpathCount(); ++s) {
            SubpathPoints* sub = p->getSubpath(s);
            text += s ? " |" : "";
            for (int i = 0; i < sub->getPointCount(); ++i)
                text += "(" + number(sub->getX(i)) + "," + number(sub->getY(i)) + ")";
        }
        return text;
    }
};

// Messages with their byte positions dropped, one per line.
std::string withoutPositions(const std::string& messages) {
    // "Error (12): No font" becomes "Error: No font": the text is cut behind "):", which keeps the
    // blank. Lines that already start with "Error:" pass unchanged, so a second pass does no harm.
    // A last line without a newline gets one, because find returns npos and substr then takes the
    // rest.
    std::string out;
    size_t at = 0;
    while (at < messages.size()) {
        size_t end = messages.find('\n', at);
        std::string line = messages.substr(at, end - at);
        if (line.compare(0, 7, "Error (") == 0)
            line = "Error:" + line.substr(line.find("):") + 2);
        out += line + "\n";
        at = end == std::string::npos ? messages.size() : end + 1;
    }
    return out;
}

// Length counts only the data; the newline in front of endstream is not part of it. As the size
// comes from the std::string, the data may hold zero bytes.
std::string streamObject(const std::string& dict, const std::string& data) {
    return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

const char* const courierFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>";
// F1 refers to object 3, so whoever builds a file with these resources has to add the Courier font
// under that number, as PageRun and contentsArrayRun do.
const char* const standardResources = "<< /Font << /F1 3 0 R >> >>";
const PageBox letterPage = {0, 0, 612, 792};

// One page run: a file with the catalog (1), the resources (2), a Courier
// font (3), the content stream (4) and further objects from 5 on; the page
// is 612 x 792 and interpreted at 72 dots per inch, top-down.
struct PageRun {
    TracingDevice device;
    std::string messages;

    // The whole run happens in the constructor; afterwards the device and the messages are only
    // read. With characterCalls false the device is handed whole strings through drawText instead
    // of single characters.
    explicit PageRun(const std::string& content, const std::string& resources = standardResources,
                     const std::vector<std::string>& extra = {}, int tag = 0,
                     bool characterCalls = true, bool strokeColors = false)
        : device(tag, characterCalls, true) {
        device.strokeColors = strokeColors;
        PdfBytes file;
        file.add(1, "<< /Type /Catalog >>");
        file.add(2, resources);
        file.add(3, courierFont);
        file.add(4, streamObject("", content));
        // extra[0] becomes object 5, extra[1] object 6 and so on, so the references written in the
        // resources depend on the order of the vector. Size is one above the highest number: with
        // two extras that is 7 for objects up to 6.
        for (size_t i = 0; i < extra.size(); ++i)
            file.add(static_cast<int>(i) + 5, extra[i]);
        file.finish("/Size " + std::to_string(extra.size() + 5) + " /Root 1 0 R");
        // Declared ahead of the loaded objects, so it is destroyed after them and the table stays
        // open while the interpreter resolves references.
        OpenedTable opened(file.data);

        PdfObject res, contents;
        opened.table->loadObject(2, 0, &res);
        opened.table->loadObject(4, 0, &contents);
        // Capturing starts after the file is opened and both objects are loaded, so the messages
        // are those of page set-up, content and teardown alone.
        testing::internal::CaptureStderr();
        // On the heap so that its end can be placed exactly: the delete makes the remaining
        // restores and finishPage, and must happen while stderr is still captured and before a
        // test looks at the calls.
        ContentInterpreter* interpreter = new ContentInterpreter(
            &device, 1, res.isDict() ? res.dictValue() : nullptr, 72, letterPage, nullptr, 0);
        interpreter->runContent(&contents);
        delete interpreter;
        messages = withoutPositions(testing::internal::GetCapturedStderr());
    }

    // Only the listed operations, in order.
    std::string only(std::initializer_list<const char*> names) const { return device.only(names); }
};

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

} // namespace

// Compares neighbours in strcmp order, which covers the whole table because the order is
// transitive. The strict less-than also rejects a name entered twice. A new operator has to go in
// by byte value, so upper case comes before lower case and "f" before "f*".
TEST(ContentInterpreter, OperatorTableIsSorted) {
    for (int i = 1; i < ContentInterpreter::tableSize(); ++i)
        EXPECT_LT(strcmp(ContentInterpreter::operatorNameAt(i - 1),
                         ContentInterpreter::operatorNameAt(i)),
                  0)
            << ContentInterpreter::operatorNameAt(i);
}

// The two rows differ only in the device tag. The interpreter asks for the tag at teardown, and a
// device that reports pageLoopFinishesTag gets no finishPage from it.
TEST(ContentInterpreter, PageSetUpAndTeardown) {
    struct Row {
        const char* name;
        const char* content;
        int tag;
        const char* calls;
    } rows[] = {
        {"empty page", "", 0,
         "usesTopDownCoordinates, beginPage 1, setDefaultMatrix, refreshAll, lineDashChanged, "
         "flatnessChanged, "
         "lineJoinChanged, lineCapChanged, miterLimitChanged, lineWidthChanged, "
         "fillColorChanged 0 0 0, strokeColorChanged, fontChanged, deviceTag, finishPage"},
        {"page loop finishes", "", OutputDev::pageLoopFinishesTag,
         "usesTopDownCoordinates, beginPage 1, setDefaultMatrix, refreshAll, lineDashChanged, "
         "flatnessChanged, "
         "lineJoinChanged, lineCapChanged, miterLimitChanged, lineWidthChanged, "
         "fillColorChanged 0 0 0, strokeColorChanged, fontChanged, deviceTag"},
    };
    for (const Row& row : rows) {
        PageRun run(row.content, standardResources, {}, row.tag);
        EXPECT_EQ(run.device.sequence(), row.calls) << row.name;
        EXPECT_EQ(run.messages, "") << row.name;
        // At 72 dots per inch the scale is 1, and the negative y term turns the page top-down:
        // device y is 792 - y, so the top edge at 792 lands on 0 and the bottom edge at 0 on 792.
        const double pageMatrix[6] = {1, 0, 0, -1, 0, 792};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(run.device.lastDefaultMatrix[i], pageMatrix[i]) << row.name;
    }
}

// States still open when the content ends are restored one by one at teardown, before the tag is
// asked. In "q q q Q" one of three saves is undone by the content and the other two by the
// teardown, which gives three onRestore calls in all.
TEST(ContentInterpreter, SaveRestoreBalanceAndTeardownRestores) {
    struct Row {
        const char* name;
        const char* content;
        const char* calls;
    } rows[] = {
        {"balanced", "q q Q Q", "onSave, onSave, onRestore, onRestore, deviceTag, finishPage"},
        {"two left open", "q q q Q",
         "onSave, onSave, onSave, onRestore, onRestore, onRestore, deviceTag, finishPage"},
        {"Q without q still tells the device", "Q", "onRestore, deviceTag, finishPage"},
    };
    for (const Row& row : rows) {
        PageRun run(row.content);
        EXPECT_EQ(run.only({"onSave", "onRestore", "deviceTag", "finishPage"}), row.calls)
            << row.name;
    }
}

// The interpreter holds at most eight operands and reports each further one: twenty give 12
// messages, and the operator then sees 8. Arguments are counted from 0 in the messages. Most
// operators here want an exact count, while sc only objects to too many. BX nests: in "BX BX EX
// foo EX bar" the depth is 1 at foo, which stays quiet, and 0 at bar, which is reported.
TEST(ContentInterpreter, OperandChecksAndTheirMessages) {
    struct Row {
        const char* name;
        std::string content;
        std::string messages;
    } rows[] = {
        {"nine operands before re", "1 2 3 4 5 6 7 8 9 re",
         "Error: Too many args in content stream\n"
         "Error: Wrong number (8) of args to 're' operator\n"},
        {"twenty operands", repeated("1 ", 20) + "m",
         repeated("Error: Too many args in content stream\n", 12) +
             "Error: Wrong number (8) of args to 'm' operator\n"},
        {"five numbers before Tm", "BT 1 2 3 4 5 Tm",
         "Error: Wrong number (5) of args to 'Tm' operator\n"},
        {"a lone name before Tf", "BT /F1 Tf",
         "Error: Wrong number (1) of args to 'Tf' operator\n"},
        {"integer and name before Tf", "BT 12 /F1 Tf",
         "Error: Arg #0 to 'Tf' operator is wrong type (integer)\n"},
        {"string where a number goes", "(x) w",
         "Error: Arg #0 to 'w' operator is wrong type (string)\n"},
        {"five numbers before sc", "1 2 3 4 5 sc", "Error: Too many (5) args to 'sc' operator\n"},
        {"unknown operator", "foo", "Error: Unknown operator 'foo'\n"},
        {"unknown operator between BX and EX", "BX foo EX", ""},
        {"nested BX", "BX BX EX foo EX bar", "Error: Unknown operator 'bar'\n"},
        {"EX without BX keeps the depth at 0", "EX EX foo", "Error: Unknown operator 'foo'\n"},
        {"leftover operands", "0 0 m 1 2", "Error: Leftover args in content stream\n"},
        {"lineto without current point", "5 5 l", "Error: No current point in lineto\n"},
        {"curveto without current point", "1 2 3 4 5 6 c", "Error: No current point in curveto\n"},
        {"v without current point", "1 2 3 4 v", "Error: No current point in curveto1\n"},
        {"y without current point", "1 2 3 4 y", "Error: No current point in curveto2\n"},
        {"closepath without path", "h", "Error: No current point in closepath\n"},
        {"d0 and d1", "1 2 d0 1 2 3 4 5 6 d1",
         "Error: Encountered 'd0' operator in content stream\n"
         "Error: Encountered 'd1' operator in content stream\n"},
        {"stray ID and EI", "ID EI",
         "Error: Internal: got 'ID' operator\nError: Internal: got 'EI' operator\n"},
        {"unknown font tag", "BT /F9 12 Tf", "Error: unknown font tag 'F9'\n"},
        {"bad colour space", "/ICC cs", "Error: Bad colorspace\n"},
        {"marked content and ignored operators",
         "/Tag BMC EMC /Tag << /A 1 >> BDC EMC /Tag /P DP /Tag MP /GS0 gs /Sh sh /Perceptual ri",
         ""},
    };
    for (const Row& row : rows) {
        // Exact comparison, so a row fails on an additional message as well as on a missing one;
        // the rows with an empty string assert that the operators pass silently.
        PageRun run(row.content);
        EXPECT_EQ(run.messages, row.messages) << row.name;
    }
}

// Companion to the message row for the same input: the operator with the wrong count is skipped as
// a whole, not run with the operands that were kept, so f finds no path to fill.
TEST(ContentInterpreter, NineOperandsBeforeRectangleDrawNothing) {
    PageRun run("1 2 3 4 5 6 7 8 9 re f");
    EXPECT_EQ(run.only({"fillPath", "clipPath"}), "");
}

// W and W* only mark the path; the clip is made after the next painting operator, n included, and
// the mark is then gone. S without a current point leaves early and keeps the mark, so in that row
// the later S strokes and then clips. A rectangle gives five points: 10 20 30 40 re goes over x =
// 10 + 30 and y = 20 + 40 and back to its start.
TEST(ContentInterpreter, PathsPaintingAndClipping) {
    struct Row {
        const char* name;
        const char* content;
        const char* calls;
    } rows[] = {
        {"rectangle fill", "10 20 30 40 re f", "fillPath (10,20)(40,20)(40,60)(10,60)(10,20)"},
        {"close and stroke", "0 0 m 10 0 l 10 10 l s", "strokePath (0,0)(10,0)(10,10)(0,0)"},
        {"fill then stroke", "0 0 m 5 5 l B", "fillPath (0,0)(5,5), strokePath (0,0)(5,5)"},
        {"even-odd fill", "0 0 m 5 5 l f*", "fillPathEvenOdd"},
        {"S without current point keeps a pending W", "W S 0 0 m 10 0 l S",
         "strokePath (0,0)(10,0), clipPath (0,0)(10,0)"},
        {"lone moveto paints nothing", "W 5 5 m f", ""},
        {"n clips with W", "0 0 m 1 0 l 1 1 l W n", "clipPath (0,0)(1,0)(1,1)"},
        {"n clips even-odd with W*", "0 0 m 1 0 l W* n", "clipPathEvenOdd"},
        {"clip mode ends with the path", "0 0 m 1 0 l W n 0 0 m 2 0 l n", "clipPath (0,0)(1,0)"},
        {"v takes the current point", "1 1 m 2 2 3 3 v S", "strokePath (1,1)(1,1)(2,2)(3,3)"},
        {"y repeats the end point", "1 1 m 2 2 3 3 y S", "strokePath (1,1)(2,2)(3,3)(3,3)"},
        {"two subpaths", "0 0 m 1 1 l 5 5 m 6 6 l S", "strokePath (0,0)(1,1) |(5,5)(6,6)"},
        {"b closes", "0 0 m 4 0 l 4 4 l b",
         "fillPath (0,0)(4,0)(4,4)(0,0), strokePath (0,0)(4,0)(4,4)(0,0)"},
    };
    for (const Row& row : rows) {
        PageRun run(row.content);
        EXPECT_EQ(
            run.only({"fillPath", "fillPathEvenOdd", "strokePath", "clipPath", "clipPathEvenOdd"}),
            row.calls)
            << row.name;
        EXPECT_EQ(run.messages, "") << row.name;
    }
}

// Each of the nine painting operators on an open triangle: whether it
// closes, which rule it fills by, whether it strokes.
TEST(ContentInterpreter, EveryPaintingOperator) {
    // The closed form repeats the starting point at the end; that is how the recorded path tells
    // s, b and b* from S, B and B*.
    const char* const open = "(0,0)(4,0)(4,4)";
    const char* const closed = "(0,0)(4,0)(4,4)(0,0)";
    struct Row {
        const char* op;
        std::string calls;
    } rows[] = {
        {"S", std::string("strokePath ") + open},
        {"s", std::string("strokePath ") + closed},
        {"f", std::string("fillPath ") + open},
        {"F", std::string("fillPath ") + open},
        {"f*", "fillPathEvenOdd"},
        {"B", std::string("fillPath ") + open + ", strokePath " + open},
        {"B*", std::string("fillPathEvenOdd, strokePath ") + open},
        {"b", std::string("fillPath ") + closed + ", strokePath " + closed},
        {"b*", std::string("fillPathEvenOdd, strokePath ") + closed},
    };
    for (const Row& row : rows) {
        // W stands after the last lineto, so each operator also has to apply a clip with the path
        // in the state the painting left it in.
        PageRun run(std::string("0 0 m 4 0 l 4 4 l W ") + row.op);
        // The clip comes last, behind fill and stroke, and shows the closed path for the operators
        // that start with a lower-case s or b. For "b" the calls are fillPath, strokePath and
        // clipPath, each with the four closed points.
        EXPECT_EQ(run.only({"fillPath", "fillPathEvenOdd", "strokePath", "clipPath"}),
                  row.calls + ", clipPath " +
                      (row.op[0] == 's' || row.op[0] == 'b' ? closed : open))
            << row.op;
        EXPECT_EQ(run.messages, "") << row.op;
    }
}

// The stroke side of every colour operator, against its fill twin.
TEST(ContentInterpreter, StrokeColourOperatorsMirrorTheFillOnes) {
    // Each row is run twice, and the fill run supplies the expectation for the stroke run. The
    // values themselves are pinned by the ColourOperators test; here only a difference between the
    // two sides shows.
    struct Row {
        const char* fill;
        const char* stroke;
    } rows[] = {
        {"0.5 g", "0.5 G"},
        {"1 0 0.5 rg", "1 0 0.5 RG"},
        {"0.5 0 0 0.7 k", "0.5 0 0 0.7 K"},
        {"/DeviceRGB cs 0.2 0.4 0.6 sc", "/DeviceRGB CS 0.2 0.4 0.6 SC"},
        {"/DeviceRGB cs 0.2 sc", "/DeviceRGB CS 0.2 SC"},
        {"0.2 /P0 scn", "0.2 /P0 SCN"},
        {"/CS0 cs 1 sc", "/CS0 CS 1 SC"},
        {"/DeviceRGB cs /Lab cs 0 1 0 sc", "/DeviceRGB CS /Lab CS 0 1 0 SC"},
    };
    // The Indexed space is reached through the resource name CS0, so these rows also cover the
    // lookup of a named space for both sides.
    const char* const resources =
        "<< /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <FFFFFF000000>] >> >>";
    for (const Row& row : rows) {
        PageRun fill(row.fill, resources, {}, 0, true, true);
        PageRun stroke(row.stroke, resources, {}, 0, true, true);
        std::string fills = fill.only({"fillColorChanged", "strokeColorChanged"});
        std::string strokes = stroke.only({"fillColorChanged", "strokeColorChanged"});
        // The fill and stroke notifications of refreshAll come first.
        std::string::size_type start = std::string("fillColorChanged 0 0 0, ").size();
        // Both runs must open with the same black fill notification before it is cut off. The
        // stroke notification of the refresh stays in both remainders, where it is equal. ASSERT
        // ends the test here, since the substr calls below rely on this prefix.
        ASSERT_EQ(fills.compare(0, start, strokes, 0, start), 0) << row.stroke;
        std::string fillCalls = fills.substr(start);
        std::string strokeCalls = strokes.substr(start);
        std::string::size_type at;
        // Swaps the four letters of "fill" for "stroke", so "fillColorChanged 0.5 0.5 0.5" reads
        // "strokeColorChanged 0.5 0.5 0.5". Each pass removes one match, so the loop ends. The
        // stroke text is left alone: a stroke operator that touched the fill colour would fail the
        // comparison.
        while ((at = fillCalls.find("fillColorChanged")) != std::string::npos)
            fillCalls.replace(at, 4, "stroke");
        EXPECT_EQ(strokeCalls, fillCalls) << row.stroke;
        EXPECT_EQ(stroke.messages, fill.messages) << row.stroke;
    }
}

// The colours are recorded as RGB whatever space they were set in. For 0.5 0 0 0.7 k, red is 1 -
// (0.5 + 0.7) held at 0, and green and blue are 1 - 0.7 = 0.3. Components that sc does not get are
// 0, so 0.2 sc in DeviceRGB gives 0.2 0 0. A cs with an unusable name still notifies the device,
// but the next sc is read in the earlier space.
TEST(ContentInterpreter, ColourOperators) {
    struct Row {
        const char* name;
        const char* content;
        const char* fills;
    } rows[] = {
        {"gray", "0.5 g", "fillColorChanged 0.5 0.5 0.5"},
        {"rgb", "1 0 0.5 rg", "fillColorChanged 1 0 0.5"},
        {"cmyk", "0.5 0 0 0.7 k", "fillColorChanged 0 0.3 0.3"},
        {"cs resets to zero components", "/DeviceRGB cs 0.2 0.4 0.6 sc",
         "fillColorChanged 0 0 0, fillColorChanged 0.2 0.4 0.6"},
        {"cs of a CMYK space starts with no ink", "/DeviceCMYK cs", "fillColorChanged 1 1 1"},
        {"sc with fewer components", "/DeviceRGB cs 0.2 sc",
         "fillColorChanged 0 0 0, fillColorChanged 0.2 0 0"},
        {"scn takes the leading numbers", "0.2 /P0 scn", "fillColorChanged 0.2 0.2 0.2"},
        {"resource colour space", "/CS0 cs 1 sc", "fillColorChanged 1 1 1, fillColorChanged 0 0 0"},
        {"bad colour space keeps the space", "/DeviceRGB cs /Lab cs 0 1 0 sc",
         "fillColorChanged 0 0 0, fillColorChanged 0 0 0, fillColorChanged 0 1 0"},
    };
    for (const Row& row : rows) {
        PageRun run(row.content,
                    "<< /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <FFFFFF000000>] >> >>");
        // Each run holds at least the notification of the refresh. If that is the only one there
        // is no ", " in the text, and the substr below starts at the end and gives an empty
        // string.
        std::string fills = run.only({"fillColorChanged"});
        // Skip the initial notification of refreshAll.
        EXPECT_EQ(fills.substr(fills.find(", ") == std::string::npos ? fills.size()
                                                                     : fills.find(", ") + 2),
                  row.fills)
            << row.name;
    }
}

// A Courier glyph is 0.6 wide, hence 6 units at 10 points. A TJ number counts thousandths and is
// subtracted: -500 adds 5, so b starts at 6 + 5 = 11. The rise goes through the text matrix: 200 +
// 2 x 3 = 206. TD with -12 sets the leading to 12 as well as moving, so the quote operator after
// it ends up at -24.
TEST(ContentInterpreter, TextShowingPerCharacter) {
    struct Row {
        const char* name;
        const char* content;
        const char* calls;
    } rows[] = {
        {"advances with word spacing only on the space", "BT /F1 10 Tf 2 Tw (a b) Tj",
         "drawCharacter a 0 0 6 0, drawCharacter   6 0 8 0, drawCharacter b 14 0 6 0"},
        {"character spacing and scaling", "BT /F1 10 Tf 1 Tc 50 Tz (ab) Tj",
         "drawCharacter a 0 0 4 0, drawCharacter b 4 0 4 0"},
        {"TJ moves by +5 for -500 at 10 points", "BT /F1 10 Tf [(a) -500 (b)] TJ",
         "drawCharacter a 0 0 6 0, textShifted -500 to 11, drawCharacter b 11 0 6 0"},
        {"text matrix and rise", "BT /F1 10 Tf 2 0 0 2 100 200 Tm 3 Ts (a) Tj",
         "drawCharacter a 100 206 12 0"},
        {"Td and T*", "BT /F1 10 Tf 14 TL 10 20 Td (a) Tj T* (b) Tj",
         "drawCharacter a 10 20 6 0, drawCharacter b 10 6 6 0"},
        {"TD sets the leading", "BT /F1 10 Tf 0 -12 TD (a) '", "drawCharacter a 0 -24 6 0"},
        {"quote operators", "BT /F1 10 Tf 5 TL (a) ' 3 1 (b) \"",
         "drawCharacter a 0 -5 6 0, drawCharacter b 0 -10 7 0"},
    };
    for (const Row& row : rows) {
        PageRun run(row.content);
        EXPECT_EQ(run.only({"drawCharacter", "textShifted"}), row.calls) << row.name;
        EXPECT_EQ(run.messages, "") << row.name;
    }
}

// Composite fonts (read with "-unicode"): F2 has an embedded CMap of
// one-byte codes 00-7F and two-byte codes 8000-FFFF, F3 is Identity-V.
const char* const compositeResources = "<< /Font << /F1 3 0 R /F2 5 0 R /F3 8 0 R >> >>";
// The position in the list fixes the object number: F2 is 5 with its CMap 6 and descendant 7, F3
// is 8 with its descendant 9. In the CMap the two-byte codes start at CID 128, so code 8020 is CID
// 128 + 32 = 160, which has width 300. Code 20 is CID 32 with 500, and code 41 falls back to the
// default 700.
std::vector<std::string> compositeObjects() {
    return {"<< /Type /Font /Subtype /Type0 /BaseFont /Mixed /Encoding 6 0 R "
            "/DescendantFonts [7 0 R] >>",
            streamObject("", "2 begincodespacerange <00> <7F> <8000> <FFFF> endcodespacerange "
                             "2 begincidrange <00> <7F> 0 <8000> <FFFF> 128 endcidrange"),
            "<< /Type /Font /Subtype /CIDFontType2 /W [32 [500] 160 [300]] /DW 700 >>",
            "<< /Type /Font /Subtype /Type0 /BaseFont /Column /Encoding /Identity-V "
            "/DescendantFonts [9 0 R] >>",
            "<< /Type /Font /Subtype /CIDFontType2 /DW 1000 /W2 [2 [-500 400 800]] >>"};
}

// In vertical text each glyph is drawn at the text position minus its origin. CID 1 uses the
// defaults, half its width and 880: 100 - 5 = 95 and 700 - 8.8 = 691.2, then 10 down. CID 2 takes
// its values from W2: origin 400 and 800 give 96 and 690 - 8 = 682, and it advances by 5. The TJ
// number 500 moves 5 further down: 690 - 5 - 8.8 = 676.2.
TEST(ContentInterpreter, CompositeFontsShowCodeByCode) {
    struct Row {
        const char* name;
        const char* content;
        const char* calls;
    } rows[] = {
        {"codes of one and two bytes take their CID widths", "BT /F2 10 Tf <41 8020 20> Tj",
         "drawCode 41 0 0 7 0, drawCode 8020 7 0 3 0, drawCode 20 10 0 5 0"},
        {"word spacing only on the one-byte code 32", "BT /F2 10 Tf 2 Tw 1 Tc <20 8020 20> Tj",
         "drawCode 20 0 0 8 0, drawCode 8020 8 0 4 0, drawCode 20 12 0 8 0"},
        {"a literal string splits the same way", "BT /F2 10 Tf 2 Tw <20 8020> Tj (A) Tj",
         "drawCode 20 0 0 7 0, drawCode 8020 7 0 3 0, drawCode 41 10 0 7 0"},
        {"vertical text hangs from its origin and runs down",
         "BT /F3 10 Tf 100 700 Td <0001 0002> Tj",
         "drawCode 1 95 691.2 0 -10, drawCode 2 96 682 0 -5"},
        {"a TJ number moves vertical text down", "BT /F3 10 Tf 100 700 Td [<0001> 500 <0001>] TJ",
         "drawCode 1 95 691.2 0 -10, textShifted 500, drawCode 1 95 676.2 0 -10"},
    };
    SettingsGuard guard;
    // This setting is global, so it must be in place before the runs that follow and is put back
    // to 0 further down, ahead of the run that shows the other behaviour.
    settings.unicode = 1;
    for (const Row& row : rows) {
        PageRun run(row.content, compositeResources, compositeObjects());
        std::string calls = run.only({"drawCode", "textShifted"});
        // The vertical moves are along y: leave out where x stays.
        size_t to = calls.find(" to ");
        // "textShifted 500 to 100, drawCode" becomes "textShifted 500, drawCode". Only the first
        // match is cut, which is enough for rows with a single move. Without a comma behind it the
        // erase would run to the end of the text.
        if (to != std::string::npos)
            calls.erase(to, calls.find(',', to) - to);
        EXPECT_EQ(calls, row.calls) << row.name;
        EXPECT_EQ(run.messages, "") << row.name;
    }
    PageRun strings("BT /F2 10 Tf 2 Tw <20 8020> Tj (A) Tj", compositeResources, compositeObjects(),
                    0, false);
    // The device gets the three raw bytes 20 80 20 in one call, not two codes. The second string
    // starts at 10: code 20 takes 5 + 2 of word spacing and code 8020 takes 3, the same as in the
    // code-by-code run.
    EXPECT_EQ(strings.only({"drawText"}), "drawText ( \x80 ) at 0 0, drawText (A) at 10 0");
    settings.unicode = 0;

    // With the setting off the composite font is not read as one: each of the three bytes counts
    // as a character of its own and has no width, so they are all drawn at the origin.
    PageRun plain("BT /F2 10 Tf <41 8020> Tj", compositeResources, compositeObjects());
    EXPECT_EQ(plain.only({"drawCode", "drawCharacter"}),
              "drawCharacter A 0 0 0 0, drawCharacter \x80 0 0 0 0, drawCharacter   0 0 0 0");
}

TEST(ContentInterpreter, TextProtocolsAndPendingFont) {
    PageRun run("BT /F1 10 Tf (ab) Tj (c) Tj 1 0 0 1 0 0 cm (d) Tj");
    // The first fontChanged is the refresh at page start. Tf by itself sends nothing; the change
    // is passed on with the next string shown, which is why (c) has none. After cm it is sent
    // again, since the matrix for the glyphs is a different one, while the text position goes on
    // at 18.
    EXPECT_EQ(run.only({"fontChanged", "beginText", "endText", "drawCharacter"}),
              "fontChanged, fontChanged, beginText (ab), drawCharacter a 0 0 6 0, "
              "drawCharacter b 6 0 6 0, endText, beginText (c), drawCharacter c 12 0 6 0, "
              "endText, fontChanged, beginText (d), drawCharacter d 18 0 6 0, endText");

    // Both protocols move the text by the same amount: here 3 glyphs of 0.6 x 10
    // at 50 %, 1 of character spacing each and 2 of word spacing for the
    // space, along the text x axis turned by the text matrix.
    PageRun strings("BT /F1 10 Tf 1 Tc 2 Tw 50 Tz 0 1 -1 0 100 200 Tm (a b) Tj (c) Tj",
                    standardResources, {}, 0, false);
    EXPECT_EQ(strings.only({"drawText", "beginText", "drawCharacter"}),
              "drawText (a b) at 100 200, drawText (c) at 100 214");
    // The same content as the run before, now character by character. The advances 4, 6 and 4 add
    // up to the 14 by which the string run moved from 200 to 214.
    PageRun characters("BT /F1 10 Tf 1 Tc 2 Tw 50 Tz 0 1 -1 0 100 200 Tm (a b) Tj (c) Tj");
    EXPECT_EQ(characters.only({"drawCharacter"}),
              "drawCharacter a 100 200 0 4, drawCharacter   100 204 0 6, "
              "drawCharacter b 100 210 0 4, drawCharacter c 100 214 0 4");

    // Each showing operator has its own wording for the missing font. The move and spacing parts
    // of the quote operators must not happen either, so the check for a font has to come first.
    struct Row {
        const char* name;
        const char* content;
        const char* message;
    } rows[] = {
        {"Tj before Tf", "BT (a) Tj", "Error: No font in show\n"},
        {"TJ before Tf", "BT [(a)] TJ", "Error: No font in show/space\n"},
        {"' before Tf", "BT (a) '", "Error: No font in move/show\n"},
        {"\" before Tf", "BT 1 2 (a) \"", "Error: No font in move/set/show\n"},
        {"TJ with a name", "BT /F1 10 Tf [/x] TJ",
         "Error: Element of show/space array must be number or string\n"},
    };
    for (const Row& row : rows) {
        PageRun bad(row.content);
        EXPECT_EQ(bad.messages, row.message) << row.name;
        EXPECT_EQ(bad.device.count("drawCharacter"), 0) << row.name;
        // The same single notification in each row: a rejected quote operator moves the text no
        // further than a rejected Tj does.
        EXPECT_EQ(bad.device.count("textPositionChanged"), 1) << row.name;
    }
}

// The output is flushed after each 200 operators and once more at the end if any have run since
// the last flush. So 450 operators give 200 + 200 + 50, three flushes, while exactly 400 give two
// and an empty page none.
TEST(ContentInterpreter, FlushEveryTwoHundredOperators) {
    struct Row {
        int operators;
        int flushes;
    } rows[] = {{0, 0}, {1, 1}, {199, 1}, {200, 1}, {201, 2}, {400, 2}, {450, 3}};
    for (const Row& row : rows) {
        PageRun run(repeated("n\n", row.operators));
        EXPECT_EQ(run.device.count("flushOutput"), row.flushes) << row.operators << " operators";
    }
}

TEST(ContentInterpreter, InlineImages) {
    // The mask is 8 pixels wide at one bit each, so a row takes one byte and the two rows the two
    // bytes behind ID. The path after EI proves that the parser picks up again at the right byte.
    PageRun mask("BI /W 8 /H 2 /IM true /BPC 1 ID \x01\x02 EI 0 0 m 1 1 l S");
    EXPECT_EQ(mask.only({"drawMaskImage", "strokePath"}),
              "drawMaskImage 8x2 inline, strokePath (0,0)(1,1)");
    EXPECT_EQ(mask.messages, "");

    PageRun color("BI /W 2 /H 1 /BPC 8 /CS /RGB ID abcdef EI 0 0 m 1 1 l S");
    EXPECT_EQ(color.only({"drawColorImage", "strokePath"}),
              "drawColorImage 2x1 inline 3x8, strokePath (0,0)(1,1)");
    EXPECT_EQ(color.messages, "");

    // One byte of data is due. With no EI to be found the search runs through the rest of the
    // content, so the path is never stroked, and this happens without a message.
    PageRun noEnd("BI /W 1 /H 1 /BPC 8 /CS /G ID xyz 0 0 m 1 1 l S");
    EXPECT_EQ(noEnd.only({"drawColorImage", "strokePath"}), "drawColorImage 1x1 inline 1x8");
    EXPECT_EQ(noEnd.messages, "");

    // The content ends inside the dictionary: the missing end is reported first, then the image
    // itself, which has no usable set of parameters.
    PageRun truncated("BI /W 1 /H 1 /BPC 8");
    EXPECT_EQ(truncated.messages,
              "Error: End of file in inline image\nError: Bad image parameters\n");

    // Only the stray 5 is dropped, not a key and value pair. If the pairs shifted by one, /W and
    // the keys after it would be misread and the image could not be drawn.
    PageRun badKey("BI 5 /W 1 /H 1 /BPC 8 /CS /G ID x EI");
    EXPECT_EQ(badKey.messages, "Error: Inline image dictionary key must be a name object\n");
    EXPECT_EQ(badKey.device.count("drawColorImage"), 1);

    PageRun wide("BI /W 1 /H 1 /BPC 32 /CS /G ID xxxx EI");
    EXPECT_EQ(wide.messages, "Error: Bad image parameters\n");
    EXPECT_EQ(wide.device.count("drawColorImage"), 0);
}

namespace {

// Records the bytes of each inline colour image it is given, read as a
// device that extracts the image would read them.
class ImageBytesDevice : public TracingDevice {
public:
    using TracingDevice::TracingDevice;
    void drawColorImage(GraphicsState*, Stream* str, int width, int height, ImageColorMap*,
                        bool) override {
        // One byte for each pixel, which suits the 8-bit gray images these tests use; an image
        // with more components would need a larger buffer.
        std::vector<uint8_t> bytes(static_cast<size_t>(width) * height);
        str->restart();
        // Only the bytes actually read are turned into hex, so a stream that ends early shows as a
        // shorter text and not as trailing zeros.
        int got = str->read(bytes.data(), static_cast<int>(bytes.size()));
        calls.push_back("drawColorImage " + toHex(bytes.data(), static_cast<size_t>(got)));
    }
};

// The drawing and the messages of a page whose Contents array holds one
// stream per piece, each with the dictionary entries given.
std::string contentsArrayRun(const std::vector<std::string>& pieces, const std::string& entries,
                             bool hexEncoded) {
    PdfBytes file;
    file.add(1, "<< /Type /Catalog >>");
    file.add(2, standardResources);
    file.add(3, courierFont);
    std::string array = "[";
    // Object 4 is the array, so the pieces start at 5. An empty piece still gets its own stream,
    // and cuts at either end of the content rely on that.
    for (size_t i = 0; i < pieces.size(); ++i) {
        int num = static_cast<int>(i) + 5;
        array += std::to_string(num) + " 0 R ";
        std::string data = pieces[i];
        // Each piece is encoded on its own and closed by its own ">", so the decoder meets an end
        // of data at each cut as well. An empty piece becomes just ">".
        if (hexEncoded)
            data = toHex(reinterpret_cast<const uint8_t*>(data.data()), data.size()) + ">";
        file.add(num, streamObject(entries, data));
    }
    file.add(4, array + "]");
    file.finish("/Size " + std::to_string(pieces.size() + 5) + " /Root 1 0 R");
    OpenedTable opened(file.data);
    PdfObject res, contents;
    opened.table->loadObject(2, 0, &res);
    opened.table->loadObject(4, 0, &contents);
    ImageBytesDevice device(0, true, true);
    testing::internal::CaptureStderr();
    ContentInterpreter* interpreter =
        new ContentInterpreter(&device, 1, res.dictValue(), 72, letterPage, nullptr, 0);
    interpreter->runContent(&contents);
    delete interpreter;
    std::string messages = withoutPositions(testing::internal::GetCapturedStderr());
    // Drawing calls stand on the first line and messages follow, so an expected text that ends
    // right after the newline also asserts that there were none.
    return device.only({"drawColorImage", "drawCharacter", "strokePath"}) + "\n" + messages;
}

} // namespace

// A page's content may be cut into streams anywhere but between the inline
// image's ID and its EI: tokens join across the cut, and the image bytes
// (holding an "EI" of their own and a byte of every kind) are the ones
// behind ID however the streams are read, also through the image's own
// filter, which must not read past its data.
TEST(ContentInterpreter, InlineImageDataAcrossContentStreams) {
    struct Row {
        const char* name;
        const char* filter;
        // A std::string with an explicit length, because the data holds zero bytes and a plain C
        // string would end at the first. The three rows decode to the same six bytes, which lets
        // them share one expected text.
        std::string data;
    } rows[] = {
        {"raw", "", std::string("\0EI\xff\r%", 6)},
        {"hex", "/F /AHx ", "004549ff0d25>"},
        {"flate", "/F /Fl ",
         std::string("\x78\x9c\x63\x70\xf5\xfc\xcf\xab\x0a\x00\x05\xbf\x01\xc0", 14)},
    };
    for (const Row& row : rows) {
        const std::string before =
            std::string("BT /F1 10 Tf (ab) Tj ET BI /W 6 /H 1 /BPC 8 /CS /G ") + row.filter + "ID ";
        const std::string content = before + row.data + " EI 0 0 m 1 1 l S BT (c) Tj ET";
        const size_t dataStart = before.size();
        // The index just behind "EI". The search starts after the data, so an EI among the image
        // bytes is not taken for the end.
        const size_t afterEI = content.find(" EI ", dataStart + row.data.size()) + 3;
        for (bool hex : {false, true}) {
            const std::string entries = hex ? "/Filter /ASCIIHexDecode" : "";
            // The uncut content is checked against the literal text first and then serves as the
            // reference for each cut, so a failure at a cut points to the joining of streams.
            std::string whole = contentsArrayRun({content}, entries, hex);
            EXPECT_EQ(whole, "drawCharacter a 0 0 6 0, drawCharacter b 6 0 6 0, drawColorImage "
                             "004549ff0d25, strokePath (0,0)(1,1), drawCharacter c 0 0 6 0\n")
                << row.name;
            // Both ends are included: cut 0 leaves the first stream empty and a cut at the full
            // size the second. The cuts in between also fall inside numbers, names, strings and
            // operators.
            for (size_t cut = 0; cut <= content.size(); ++cut) {
                // A cut in the separator, the data or before EI leaves the
                // data in two streams: the image reads only the first.
                if (cut >= dataStart && cut < afterEI)
                    continue;
                EXPECT_EQ(
                    contentsArrayRun({content.substr(0, cut), content.substr(cut)}, entries, hex),
                    whole)
                    << row.name << " cut at " << cut << (hex ? " (hex)" : "");
            }
        }
    }
}

TEST(ContentInterpreter, ImageXObjects) {
    // Becomes objects 5 to 11 in this order, as named in the resources below. The Indexed image
    // has 4 pixels of 2 bits, thus one byte for each of its two rows, and its space CS0 is looked
    // up in the page's resources.
    std::vector<std::string> images = {
        streamObject("/Type /XObject /Subtype /Image /Width 4 /Height 2 /ImageMask true "
                     "/BitsPerComponent 8",
                     "12345678"),
        streamObject("/Subtype /Image /Width 4 /Height 2 /ColorSpace /CS0 /BitsPerComponent 2",
                     "ab"),
        streamObject("/Subtype /Image /Width 4 /Height 2 /ColorSpace /ICCBased "
                     "/BitsPerComponent 8",
                     "ab"),
        streamObject("/Subtype /Image /Width 1 /Height 1 /ImageMask true /BitsPerComponent 1 "
                     "/Decode [1 0]",
                     "a"),
        streamObject("/Subtype /PS", ""),
        "42",
        streamObject("/Subtype 3", ""),
    };
    std::string resources = "<< /XObject << /Mask8 5 0 R /Indexed 6 0 R /Icc 7 0 R /Mask 8 0 R "
                            "/PS 9 0 R /Num 10 0 R /NoType 11 0 R >> /ColorSpace << /CS0 "
                            "[/Indexed /DeviceGray 3 <00408000>] >> >>";
    struct Row {
        const char* name;
        const char* content;
        const char* calls;
        const char* messages;
    } rows[] = {
        {"mask with 8 bits", "/Mask8 Do", "", "Error: Bad image parameters\n"},
        {"indexed through a resource", "/Indexed Do", "drawColorImage 4x2 1x2", ""},
        {"space not understood", "/Icc Do", "", "Error: Bad image parameters\n"},
        {"inverted mask", "/Mask Do", "drawMaskImage 1x1", ""},
        {"unknown subtype", "/PS Do", "", "Error: Unknown XObject subtype 'PS'\n"},
        {"not a stream", "/Num Do", "", "Error: XObject 'Num' is wrong type\n"},
        {"subtype not a name", "/NoType Do", "",
         "Error: XObject subtype is missing or wrong type\n"},
        {"unknown name", "/Nothing Do", "", "Error: XObject 'Nothing' is unknown\n"},
    };
    for (const Row& row : rows) {
        // A rejected XObject leaves one message and no drawing call. The inverted mask is recorded
        // like any other, so this row shows that the Decode array is accepted, not what it does to
        // the pixels.
        PageRun run(row.content, resources, images);
        EXPECT_EQ(run.only({"drawMaskImage", "drawColorImage"}), row.calls) << row.name;
        EXPECT_EQ(run.messages, row.messages) << row.name;
    }
}

// Forms of 2000 operators drawn 5000 times pass the bound inside a form: the
// form and the page both end there, with one message, and nothing after
// it is drawn.
TEST(ContentInterpreter, OperatorsPerPageAreBounded) {
    std::vector<std::string> objects = {
        streamObject("/Subtype /Form /FormType 1 /BBox [0 0 1 1]", repeated("n\n", 2000))};
    std::string resources = "<< /XObject << /X 5 0 R >> >>";
    // 5000 forms of 2000 operators come to ten million. The stroke at the end of the page is the
    // probe: it must not be reached once the bound has stopped a form.
    PageRun run(repeated("/X Do\n", 5000) + "0 0 m 1 1 l S", resources, objects);
    EXPECT_EQ(withoutPositions(run.messages),
              "Error: Too many operators on one page; the rest is ignored\n");
    EXPECT_EQ(run.device.count("strokePath"), 0);
    // The stop falls in the middle of a form, whose saved state has to be restored all the same.
    EXPECT_EQ(run.device.count("onSave"), run.device.count("onRestore"));
}

TEST(ContentInterpreter, FormsWithTheirOwnResourcesAndClip) {
    std::vector<std::string> objects = {
        // 5: a form with its own font, clipped to its box, moved by its matrix.
        streamObject("/Type /XObject /Subtype /Form /FormType 1 /BBox [0 0 100 50] "
                     "/Matrix [1 0 0 1 10 20] /Resources << /Font << /F2 6 0 R >> >>",
                     "BT /F2 10 Tf (a) Tj ET /F1 10 Tf q"),
        // 6: the form's font.
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        // 7: no Matrix, no FormType: drawn with the identity.
        streamObject("/Subtype /Form /BBox [0 0 1 1]", "0 0 m 1 1 l S"),
        // 8: Matrix of another kind.
        streamObject("/Subtype /Form /FormType 1 /BBox [0 0 1 1] /Matrix 5", "0 0 m 1 1 l S"),
        // 9: no BBox.
        streamObject("/Subtype /Form /FormType 1", "0 0 m 1 1 l S"),
        // 10: a short Matrix.
        streamObject("/Subtype /Form /FormType 1 /BBox [0 0 1 1] /Matrix [1 0 0]", "S"),
        // 11: a form that draws itself twice.
        streamObject("/Subtype /Form /FormType 1 /BBox [0 0 1 1]", "/Self Do /Self Do"),
    };
    std::string resources = "<< /Font << /F1 3 0 R >> /XObject << /Fm 5 0 R /Plain 7 0 R "
                            "/BadMatrix 8 0 R /NoBox 9 0 R /Short 10 0 R /Self 11 0 R >> >>";

    PageRun form("/Fm Do", resources, objects);
    // A form is entered by save, matrix and then clip, so its box is taken in the form's own
    // coordinates. The "a" is 5.56 wide, 0.556 x 10 in Helvetica, which shows that F2 came from
    // the form. The q at the end of the form is undone when the form ends, just before the form's
    // own restore.
    EXPECT_EQ(form.only({"onSave", "onRestore", "matrixChanged", "clipPath", "fontChanged",
                         "drawCharacter"}),
              "fontChanged, onSave, matrixChanged 1 0 0 1 10 20, "
              "clipPath (0,0)(100,0)(100,50)(0,50)(0,0), fontChanged, "
              "drawCharacter a 0 0 5.56 0, onSave, onRestore, onRestore");
    // The form's F1 comes from the page: the frames are searched outwards.
    EXPECT_EQ(form.messages, "");

    // The missing FormType is reported but does not stop the form, in contrast to the faulty boxes
    // and matrices below.
    PageRun plain("/Plain Do", resources, objects);
    EXPECT_EQ(plain.only({"matrixChanged", "strokePath"}),
              "matrixChanged 1 0 0 1 0 0, strokePath (0,0)(1,1)");
    EXPECT_EQ(plain.messages, "Error: Unknown form type\n");

    struct Row {
        const char* name;
        const char* content;
        const char* messages;
    } rows[] = {
        {"Matrix not an array", "/BadMatrix Do", "Error: Bad form matrix\n"},
        {"no bounding box", "/NoBox Do", "Error: Bad form bounding box\n"},
        {"short Matrix", "/Short Do", "Error: Bad form matrix\n"},
    };
    for (const Row& row : rows) {
        PageRun run(row.content, resources, objects);
        EXPECT_EQ(run.messages, row.messages) << row.name;
        // Matrix and box are checked before the state is saved, so a refused form leaves the
        // device untouched.
        EXPECT_EQ(run.device.count("onSave"), 0) << row.name;
        EXPECT_EQ(run.device.count("strokePath"), 0) << row.name;
    }

    SettingsGuard quiet(true);
    PageRun self("/Self Do", resources, objects);
    // Every level saves and restores once; the recursion stops at the limit.
    EXPECT_EQ(self.device.count("onSave"), self.device.count("onRestore"));
    // Each level calls itself twice, so the nesting limit alone would let the number of forms
    // double with each level; the limit per page keeps it bounded. More saves than the nesting
    // limit show that the second call at a level is run too.
    EXPECT_LE(self.device.count("onSave"), ContentInterpreter::maxFormsPerPage);
    EXPECT_GT(self.device.count("onSave"), ContentInterpreter::maxFormNesting);
}

// A form's font lives in its resource frame, which goes when the form ends;
// the page then goes on with its own state (Courier, 6 units for an "a")
// however the form's q and Q were balanced.
TEST(ContentInterpreter, UnbalancedSavesInsideFormsStayInside) {
    std::vector<std::string> objects = {
        // 5: a save left open, with the form's own font set above it.
        streamObject("/Subtype /Form /FormType 1 /BBox [0 0 1 1] "
                     "/Resources << /Font << /F2 7 0 R >> >>",
                     "BT /F2 10 Tf q /F2 12 Tf ET"),
        // 6: restores of states the form did not save, then the form's font.
        streamObject("/Subtype /Form /FormType 1 /BBox [0 0 1 1] "
                     "/Resources << /Font << /F2 7 0 R >> >>",
                     "Q Q BT /F2 10 Tf ET"),
        // 7: the forms' font.
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string resources = "<< /Font << /F1 3 0 R >> /XObject << /Open 5 0 R /Extra 6 0 R >> >>";
    struct Row {
        const char* name;
        const char* content;
        const char* calls;
    } rows[] = {
        {"save left open", "BT /F1 10 Tf /Open Do (a) Tj",
         "onSave, onSave, onRestore, onRestore, drawCharacter a 0 0 6 0"},
        {"restores without saves", "BT /F1 10 Tf q /Extra Do (a) Tj Q",
         "onSave, onSave, onRestore, onRestore, onRestore, drawCharacter a 0 0 6 0, onRestore"},
    };
    for (const Row& row : rows) {
        PageRun run(row.content, resources, objects);
        EXPECT_EQ(run.only({"onSave", "onRestore", "drawCharacter"}), row.calls) << row.name;
        EXPECT_EQ(run.messages, "") << row.name;
    }
}

// Here each level calls itself once, which makes a single chain: one save for each permitted
// level, then one message when the next level is refused.
TEST(ContentInterpreter, NestingLimitMessage) {
    std::vector<std::string> objects = {
        streamObject("/Subtype /Form /FormType 1 /BBox [0 0 1 1]", "/Self Do"),
    };
    PageRun run("/Self Do", "<< /XObject << /Self 5 0 R >> >>", objects);
    EXPECT_EQ(run.messages, "Error: Form XObjects nested too deeply\n");
    EXPECT_EQ(run.device.count("onSave"), ContentInterpreter::maxFormNesting);
}

TEST(ContentInterpreter, CropBoxClipsFirst) {
    TracingDevice device;
    // The box holds two corners, not a corner and a size: the clip path runs from (10,20) to
    // (300,400).
    const PageBox crop = {10, 20, 300, 400};
    ContentInterpreter* interpreter =
        new ContentInterpreter(&device, 3, nullptr, 72, letterPage, &crop, 0);
    // No content is run at all, so the clip must come from creating the interpreter and finishPage
    // from deleting it.
    delete interpreter;
    EXPECT_EQ(device.only({"beginPage", "clipPath", "finishPage"}),
              "beginPage 3, clipPath (10,20)(300,20)(300,400)(10,400)(10,20), finishPage");
}

TEST(ContentInterpreter, WeirdPageContents) {
    TracingDevice device;
    PdfObject contents;
    contents.setInt(3);
    testing::internal::CaptureStderr();
    ContentInterpreter* interpreter =
        new ContentInterpreter(&device, 1, nullptr, 72, letterPage, nullptr, 0);
    interpreter->runContent(&contents);
    delete interpreter;
    // Compared without dropping positions: this message carries none, as there is no content
    // stream to count bytes in.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Weird page contents\n");
    // No operator was run, so there is nothing to flush; page set-up and teardown do not flush by
    // themselves.
    EXPECT_EQ(device.count("flushOutput"), 0);
}

// Random bytes and random runs of tokens, some cut off in the middle, run to
// the end of the page without a crash; the sanitizers watch every access.
TEST(ContentInterpreter, RandomContentRunsToTheEnd) {
    static const char* const tokens[] = {
        "0",    "1",          "-2.5", "300", "(str)", "(a b)", "<41>", "/F1",  "/Fm", "/Im",
        "/CS0", "/DeviceRGB", "[",    "]",   "<<",    ">>",    "q",    "Q",    "cm",  "m",
        "l",    "c",          "v",    "y",   "h",     "re",    "S",    "s",    "f",   "B",
        "b*",   "n",          "W",    "W*",  "BT",    "ET",    "Tf",   "Tj",   "TJ",  "'",
        "\"",   "Td",         "TD",   "Tm",  "T*",    "Tc",    "Tw",   "Tz",   "TL",  "Ts",
        "Tr",   "cs",         "CS",   "sc",  "scn",   "SC",    "SCN",  "g",    "G",   "rg",
        "RG",   "k",          "K",    "d",   "w",     "i",     "j",    "J",    "M",   "Do",
        "BI",   "ID",         "EI",   "BX",  "EX",    "/W",    "/H",   "/BPC", "/IM", "true",
        "8",    "d0",         "d1",   "sh",  "gs",    "%c\n",  ")",    "{",    "}",
    };
    // The form draws itself and has empty resources of its own, so a random "/Fm Do" finds the
    // name in the page's resources and recurses until a limit stops it.
    std::vector<std::string> objects = {
        streamObject("/Subtype /Form /BBox [0 0 9 9] /Resources << >>", "/Fm Do 0 0 m 1 1 l S"),
        streamObject("/Subtype /Image /Width 2 /Height 2 /ColorSpace /CS0 /BitsPerComponent 4",
                     "ab"),
    };
    std::string resources = "<< /Font << /F1 3 0 R >> /XObject << /Fm 5 0 R /Im 6 0 R >> "
                            "/ColorSpace << /CS0 [/Indexed /DeviceRGB 2 <FF00FF>] >> >>";
    // A constant seed: mt19937 gives the same sequence on each platform, so a failing round can be
    // run again.
    std::mt19937 random(12345);
    SettingsGuard quiet(true);
    for (int round = 0; round < 300; ++round) {
        std::string content;
        int length = random() % 200;
        // Every third round uses raw bytes, 100 of the 300, which mostly exercise the lexer. The
        // token rounds get further, into operators with operands that often fit.
        bool bytes = round % 3 == 0;
        for (int i = 0; i < length; ++i) {
            if (bytes) {
                content += static_cast<char>(random() % 256);
            } else {
                content += tokens[random() % (sizeof(tokens) / sizeof(tokens[0]))];
                content += random() % 8 ? " " : "\n";
            }
        }
        // In about one round out of three the last third is cut off, which can end the content
        // inside a string, an array or an inline image. Empty content stays empty.
        content.resize(content.size() - (random() % 3 == 0 ? content.size() / 3 : 0));
        PageRun run(content, resources, objects);
        // Reaching finishPage as the last call shows that the run came back and the teardown went
        // through. The page set-up records calls even for empty content, so back() has an entry to
        // look at.
        EXPECT_EQ(run.device.calls.back(), "finishPage") << content;
    }
}
