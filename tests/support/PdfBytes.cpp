/*
 * Builds PDF files in memory and parses single objects from text. Adding an object notes its
 * number and offset; finishing turns the notes into a cross-reference section and trailer, then
 * forgets them, so a further round of adding and finishing appends an update section to the same
 * data.
 */
#include "support/PdfBytes.h"

#include "pdf/PdfLexer.h"
#include "pdf/PdfParser.h"
#include "support/ByteFile.h"

#include <algorithm>

PdfBytes::PdfBytes(const std::string& junk, const std::string& header)
    : data(junk + header + "%\xe2\xe3\xcf\xd3\n"), headerOffset(junk.size()), firstSection(true) {}

int PdfBytes::add(int num, const std::string& text) {
    // Noted before the text is appended, so the offset is that of the object's own number.
    pending.emplace_back(num, offset());
    data += std::to_string(num) + " 0 obj\n" + text + "\nendobj\n";
    return num;
}

long long PdfBytes::finish(const std::string& trailerEntries) {
    long long section = offset();
    std::sort(pending.begin(), pending.end());
    std::string table = "xref\n";
    if (firstSection) {
        // The offset -1 marks the free entry; it goes in front after sorting, so the list stays in
        // order.
        pending.insert(pending.begin(), {0, -1});
    }
    size_t i = 0;
    while (i < pending.size()) {
        // Extends j over consecutive numbers, one subsection per run: 0, 1, 2, 5 gives the
        // headings "0 3" and "5 1".
        size_t j = i;
        while (j + 1 < pending.size() && pending[j + 1].first == pending[j].first + 1)
            ++j;
        table += std::to_string(pending[i].first) + " " + std::to_string(j - i + 1) + "\n";
        for (size_t k = i; k <= j; ++k) {
            char entry[32];
            if (pending[k].second < 0)
                snprintf(entry, sizeof entry, "0000000000 65535 f\r\n");
            else
                snprintf(entry, sizeof entry, "%010lld 00000 n\r\n", pending[k].second);
            // Entries are 20 bytes long, 10 + 1 + 5 + 1 + 1 and the two-byte line end, as the
            // format requires.
            table += entry;
        }
        i = j + 1;
    }
    data += table + "trailer\n<< " + trailerEntries + " >>\nstartxref\n" + std::to_string(section) +
            "\n%%EOF\n";
    pending.clear();
    firstSection = false;
    return section;
}

std::string classicFile(const std::vector<std::string>& objects, const std::string& extraTrailer) {
    PdfBytes pdf;
    for (size_t i = 0; i < objects.size(); ++i)
        pdf.add(static_cast<int>(i + 1), objects[i]);
    pdf.finish("/Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R " + extraTrailer);
    return pdf.data;
}

PdfObject parsedObject(const std::string& text) {
    FILE* f = fileWithBytes(text);
    PdfParser* parser = new PdfParser(new PdfLexer(fileRegion(f, 0, -1)));
    PdfObject out;
    parser->readObject(&out);
    delete parser;
    fclose(f);
    return out;
}
