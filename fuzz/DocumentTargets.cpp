// The readers of PDF structure: the lexer and parser over a run of objects,
// the cross-reference reader (and the rebuild it falls back to) over a whole
// file, the content interpreter on a fixed page whose content stream is the
// input, and the whole converter on a whole file.
#include "fuzz/FuzzTargets.h"

#include "base/Settings.h"
#include "driver/Converter.h"
#include "fuzz/FuzzInput.h"
#include "pdf/PdfLexer.h"
#include "pdf/PdfObject.h"
#include "pdf/PdfParser.h"
#include "pdf/XrefTable.h"
#include "stream/FileStream.h"

#include <string>
#include <vector>

namespace {

// Bounds on what one input may make a target do: far more than the seeds
// need, few enough that every input ends quickly.
const int objectLimit = 20000;
const size_t streamDataLimit = 1 << 20;

// Decodes a stream object's data (its filters included), as a page or an
// image would read it.
void readStreamData(PdfObject& obj) {
    if (obj.isStream())
        drainStream(obj.streamValue(), streamDataLimit, false);
}

// Settings a byte chooses: cross-reference streams, decryption.
void chooseReadSettings(int choice) {
    settings.xrefStreams = choice & 1;
    settings.decrypt = (choice >> 1) & 1;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = fopen(path.c_str(), "wb")) {
        if (size > 0)
            fwrite(data, 1, size, f);
        fclose(f);
    }
}

// Runs the converter as the command line "skrivel options... in out" would.
int convert(const std::vector<std::string>& options, const uint8_t* data, size_t size) {
    std::string dir = makeScratchDirectory();
    if (dir.empty())
        return 0;
    std::string in = dir + "/in.pdf", out = dir + "/out.html";
    writeFile(in, data, size);
    std::vector<std::string> words = {"skrivel"};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(in);
    words.push_back(out);
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    startFuzzRun();
    runConverter(static_cast<int>(words.size()), argv.data());
    removeScratchDirectory(dir);
    return 0;
}

// Layout and reading options from one byte: frames, a single document,
// complex, standard output; images ignored; cross-reference streams;
// decryption; links to .html.
std::vector<std::string> optionsChosenBy(int choice) {
    static const char* const layouts[] = {nullptr, "-noframes", "-c", "-stdout"};
    std::vector<std::string> options;
    if (layouts[choice & 3])
        options.push_back(layouts[choice & 3]);
    if (choice & 4)
        options.push_back("-i");
    if (choice & 8)
        options.push_back("-xrefstreams");
    if (choice & 16)
        options.push_back("-decrypt");
    if (choice & 32)
        options.push_back("-p");
    return options;
}

std::string streamObject(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// The fixed page: resources of every kind the content may name (a standard
// font and an embedded-less one, an image, a form that draws itself, an
// indexed colour space, a pattern-less separation); the input is the
// page's content stream, object 5.
std::string fixedPage(const uint8_t* content, size_t size) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 4 0 R "
        "/Contents 5 0 R >>",
        "<< /Font << /F1 6 0 R /F2 7 0 R >> /XObject << /Im1 8 0 R /Fm1 9 0 R >> "
        "/ColorSpace << /CS1 [/Indexed /DeviceRGB 1 <000000FFFFFF>] "
        "/CS2 [/Separation /Spot /DeviceGray << /FunctionType 2 /Domain [0 1] /N 1 >>] >> >>",
        "",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Bold /Encoding /WinAnsiEncoding "
        "/FirstChar 32 /LastChar 34 /Widths [250 333 555] >>",
        "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8 /Length 12 >>\nstream\n\x01\x02\x03\x04\x05\x06\x07\x08\t\n\x0b\x0c"
        "\nendstream",
        "",
    };
    objects[8] = streamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources 4 0 R",
                              "q 0.5 0 0 0.5 1 1 cm /Fm1 Do Q BT /F1 9 Tf (f) Tj ET");
    objects[4] = streamObject("", std::string(reinterpret_cast<const char*>(content), size));
    std::string file = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    size_t xref = file.size();
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[21];
        snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        file += line;
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
            " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return file;
}

} // namespace

// A run of objects as in a file body; the data of each stream object is read
// through its filters.
int fuzzLexer(const uint8_t* data, size_t size) {
    startFuzzRun();
    FuzzInput input(data, size);
    FileStream* region = input.restRegion();
    if (!region)
        return 0;
    PdfParser parser(new PdfLexer(region));
    for (int i = 0; i < objectLimit; ++i) {
        PdfObject obj;
        parser.readObject(&obj);
        if (obj.isEnd())
            break;
        readStreamData(obj);
    }
    return 0;
}

// A whole file read as the document opens one, then the catalog and every
// object the table lists (streams decoded), as resolving them would.
int fuzzXref(const uint8_t* data, size_t size) {
    startFuzzRun();
    FuzzInput input(data, size);
    chooseReadSettings(input.takeChoice());
    FileStream* whole = input.restRegion();
    if (!whole)
        return 0;
    whole->findHeader();
    XrefTable* table = new XrefTable(whole);
    delete whole;
    if (table->isValid()) {
        PdfObject catalog;
        table->catalogObject(&catalog);
        int count = table->getSize() < objectLimit ? table->getSize() : objectLimit;
        for (int num = 0; num < count; ++num) {
            PdfObject obj;
            table->loadObject(num, table->entry(num).generation, &obj);
            readStreamData(obj);
        }
    }
    delete table;
    activeXrefTable = nullptr;
    return 0;
}

int fuzzContent(const uint8_t* data, size_t size) {
    startFuzzRun();
    std::string file = fixedPage(data, size);
    return convert({"-noframes"}, reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

int fuzzConverter(const uint8_t* data, size_t size) {
    startFuzzRun();
    FuzzInput input(data, size);
    std::vector<std::string> options = optionsChosenBy(input.takeChoice());
    return convert(options, input.rest(), input.restSize());
}
