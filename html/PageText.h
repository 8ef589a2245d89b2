// The collector of one page of HTML output. While the content runs, every
// shown character is added to the current text fragment; a fragment ends with
// its string, or earlier when the next character jumps forward; the page's
// link areas arrive after its content. At the end of the page the fragments
// receive their markup (HTML escaping, bold and italic tags, the anchor of
// the first link area that contains the fragment), fragments that continue
// one line are merged, and the page is written into its document.
//
// The device owns one PageText for the whole run and clears it at every page
// start. The page keeps the fragments, in the order in which they were ended,
// the page's distinct fonts and its link areas; it owns all three. A fragment
// is bold or italic by the name of its own font, not by that of its style
// class. The page size is learned from the first fragment of the run and kept
// for all later pages.
#pragma once

#include "base/GVector.h"
#include "html/FontList.h"
#include "html/Image.h"
#include "html/TextFragment.h"

class GraphicsState;
class HtmlFile;
class HtmlLink;
class PageLinks;

class PageText {
public:
    // Most characters that one code's ToUnicode text gives the page.
    static constexpr int maxCharactersPerCode = 16;
    // Text fragments kept per page: far beyond the words of any real page,
    // few enough that a page of millions of text operators stays small.
    static constexpr int maxFragmentsPerPage = 200000;

    PageText();
    ~PageText();

    PageText(const PageText&) = delete;
    PageText& operator=(const PageText&) = delete;

    // Begins a fragment at the state's text position, in its font, size and
    // fill colour; the first fragment of the run also gives the page size.
    void beginFragment(GraphicsState* state, bool hexGlyphNames);
    // Adds a character that the content drew at user-space (x, y) with the
    // advance (dx, dy), character spacing included. A jump ahead of the
    // current fragment begins a new one.
    // The code's ToUnicode text is used where the font's map has one (and
    // it holds a character that can be shown, or the font names no glyph
    // for the code); the glyph name otherwise. A font whose text runs down the page gives each
    // character a fragment of its own.
    void addCharacter(GraphicsState* state, double x, double y, double dx, double dy,
                      unsigned code);

    // Begins a fragment at the device y of the text position, for a font of
    // device size fontSize named fontName (null when the font has no name)
    // in the given fill colour. A fragment still open is ended first.
    void beginFragmentAt(double y, double fontSize, const ByteString* fontName, double red,
                         double green, double blue, bool hexGlyphNames);
    // Takes the page size (fractions dropped) unless one was learned before.
    void learnPageSize(double width, double height);
    // The size of the page being collected, in device units, given as it
    // begins; with CSS positions the page's block has this size. Until a
    // page gives one, the size learned for the run serves.
    void setPageBox(double width, double height);
    // True when a character at device x leaves a gap behind the current
    // fragment wider than a tenth of its height; backward jumps never split.
    bool isJumpAhead(double x) const;
    // Adds a glyph to the current fragment at device x with advance w.
    void addGlyph(double x, double w, const char* glyphName);
    void endFragment();
    // Adds a copy of a link area of the page.
    void appendLink(const HtmlLink& link);

    // Keeps a copy of the record of an image the page drew.
    void addImage(const Image& image);

    void buildMarkup();
    void mergeFragments();
    // The page's content: in the complex layout with its style sheet and each
    // fragment placed at its position (scale turns device units to pixels),
    // as a layer or, with cssPositions, as a CSS-positioned block inside the
    // page's block; otherwise one line per fragment.
    void writePage(HtmlFile* out, bool complexLayout, double scale,
                   bool cssPositions = false) const;
    void clear();

    const TextFragment* firstFragment() const { return first; }
    const TextFragment* currentFragment() const { return current; }
    const FontList* getFonts() const { return fonts; }
    const GVector<Image>* getImages() const { return images; }
    const PageLinks* getLinks() const { return links; }
    int getPageWidth() const { return pageWidth; }
    int getPageHeight() const { return pageHeight; }

private:
    void deleteFragments();
    void writeStyleSheet(HtmlFile* out, double scale) const;
    void writeFragment(HtmlFile* out, const TextFragment* f, bool complexLayout, double scale,
                       bool cssPositions) const;
    void writeImage(HtmlFile* out, const Image& image, bool complexLayout, double scale,
                    bool cssPositions) const;

    TextFragment* current;
    TextFragment* first;
    TextFragment* last;
    FontList* fonts;
    GVector<Image>* images;
    PageLinks* links;
    int pageWidth;
    int pageHeight;
    bool hasPageBox;
    double pageBoxWidth;
    double pageBoxHeight;
    // Fragments kept on this page; once maxFragmentsPerPage are kept, the
    // rest of the page's text is dropped, which is reported once.
    int fragmentCount;
    bool fragmentsDropped;
};
