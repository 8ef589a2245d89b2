#!/usr/bin/env python3
"""Writes fonts/StandardFontTables.cpp: the glyph-name tables of the five
built-in encodings and the advance widths of the 14 standard fonts.

The widths are published facts; Debian's fonts-urw-base35 package ships
metric-compatible .afm files for all 14 fonts, so this script reads them from
there (the package is needed only to run this script, never to build). Names
the metric files lack are filled from the published values in FILLED_WIDTHS,
and the few widths in which those files depart from the published metrics
are set to the published values in CORRECTED_WIDTHS.

Before writing, the tables are checked against a list of known entries
(KNOWN_WIDTHS), and every width is compared with a second, independent
source of the published metrics: the width tables of python3-reportlab
(reportlab.pdfbase._fontdata), so the script needs an interpreter that
imports it, such as Debian's /usr/bin/python3. A difference from the second
source stops the script unless KNOWN_WIDTHS lists our entry; a mismatch with
a known entry stops it too. The script reports how many widths it compared.

Usage: make_standard_font_tables.py [AFM-DIR] [OUTPUT]
"""
import hashlib
import os
import sys

AFM_DIR = "/usr/share/fonts/type1/urw-base35"
OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "StandardFontTables.cpp")

# Codes 0 to 255: the standard Latin text encoding of Type 1 fonts.
STANDARD_LOW = """
32 space 33 exclam 34 quotedbl 35 numbersign 36 dollar 37 percent 38 ampersand
39 quoteright 40 parenleft 41 parenright 42 asterisk 43 plus 44 comma 45 hyphen
46 period 47 slash 48 zero 49 one 50 two 51 three 52 four 53 five 54 six 55 seven
56 eight 57 nine 58 colon 59 semicolon 60 less 61 equal 62 greater 63 question
64 at 65 A 66 B 67 C 68 D 69 E 70 F 71 G 72 H 73 I 74 J 75 K 76 L 77 M 78 N 79 O
80 P 81 Q 82 R 83 S 84 T 85 U 86 V 87 W 88 X 89 Y 90 Z 91 bracketleft
92 backslash 93 bracketright 94 asciicircum 95 underscore 96 quoteleft 97 a 98 b
99 c 100 d 101 e 102 f 103 g 104 h 105 i 106 j 107 k 108 l 109 m 110 n 111 o
112 p 113 q 114 r 115 s 116 t 117 u 118 v 119 w 120 x 121 y 122 z 123 braceleft
124 bar 125 braceright 126 asciitilde 161 exclamdown 162 cent 163 sterling
164 fraction 165 yen 166 florin 167 section 168 currency 169 quotesingle
170 quotedblleft 171 guillemotleft 172 guilsinglleft 173 guilsinglright 174 fi
175 fl 177 endash 178 dagger 179 daggerdbl 180 periodcentered 182 paragraph
183 bullet 184 quotesinglbase 185 quotedblbase 186 quotedblright
187 guillemotright 188 ellipsis 189 perthousand 191 questiondown 193 grave
194 acute 195 circumflex 196 tilde 197 macron 198 breve 199 dotaccent
200 dieresis 202 ring 203 cedilla 205 hungarumlaut 206 ogonek 207 caron
208 emdash 225 AE 227 ordfeminine 232 Lslash 233 Oslash 234 OE 235 ordmasculine
241 ae 245 dotlessi 248 lslash 249 oslash 250 oe 251 germandbls
"""

# Codes 256 to 334 of the standard Latin encoding: the accented letters and
# symbols that the standard fonts hold but their text encoding leaves out.
STANDARD_EXTRA = """
Aacute Acircumflex Adieresis Agrave Aring Atilde Ccedilla Eacute Ecircumflex
Edieresis Egrave Eth Iacute Icircumflex Idieresis Igrave Ntilde Oacute
Ocircumflex Odieresis Ograve Otilde Scaron Thorn Uacute Ucircumflex Udieresis
Ugrave Yacute Ydieresis Zcaron aacute acircumflex adieresis agrave aring atilde
brokenbar ccedilla copyright degree divide eacute ecircumflex edieresis egrave
eth iacute icircumflex idieresis igrave logicalnot minus mu multiply ntilde
oacute ocircumflex odieresis ograve onehalf onequarter onesuperior otilde
plusminus registered scaron thorn threequarters threesuperior trademark
twosuperior uacute ucircumflex udieresis ugrave yacute ydieresis zcaron
"""

# Codes 32 to 126 shared by MacRoman and WinAnsi: printable ASCII.
ASCII_NAMES = """
space exclam quotedbl numbersign dollar percent ampersand quotesingle parenleft
parenright asterisk plus comma hyphen period slash zero one two three four five
six seven eight nine colon semicolon less equal greater question at A B C D E F
G H I J K L M N O P Q R S T U V W X Y Z bracketleft backslash bracketright
asciicircum underscore grave a b c d e f g h i j k l m n o p q r s t u v w x y z
braceleft bar braceright asciitilde
"""

# MacRoman codes 128 to 255 ("-" is a code without a name).
MAC_ROMAN_HIGH = """
Adieresis Aring Ccedilla Eacute Ntilde Odieresis Udieresis aacute agrave
acircumflex adieresis atilde aring ccedilla eacute egrave ecircumflex edieresis
iacute igrave icircumflex idieresis ntilde oacute ograve ocircumflex odieresis
otilde uacute ugrave ucircumflex udieresis dagger degree cent sterling section
bullet paragraph germandbls registered copyright trademark acute dieresis - AE
Oslash - plusminus - - yen mu - - - - - ordfeminine ordmasculine - ae oslash
questiondown exclamdown logicalnot - florin - - guillemotleft guillemotright
ellipsis space Agrave Atilde Otilde OE oe endash emdash quotedblleft
quotedblright quoteleft quoteright divide - ydieresis Ydieresis fraction
currency guilsinglleft guilsinglright fi fl daggerdbl periodcentered
quotesinglbase quotedblbase perthousand Acircumflex Ecircumflex Aacute
Edieresis Egrave Iacute Icircumflex Idieresis Igrave Oacute Ocircumflex - Ograve
Uacute Ucircumflex Ugrave dotlessi circumflex tilde macron breve dotaccent ring
cedilla hungarumlaut ogonek caron
"""

# WinAnsi codes 127 to 255.
WIN_ANSI_HIGH = """
bullet bullet bullet quotesinglbase florin quotedblbase ellipsis dagger
daggerdbl circumflex perthousand Scaron guilsinglleft OE bullet bullet bullet
bullet quoteleft quoteright quotedblleft quotedblright bullet endash emdash
tilde trademark scaron guilsinglright oe bullet bullet Ydieresis space
exclamdown cent sterling currency yen brokenbar section dieresis copyright
ordfeminine guillemotleft logicalnot hyphen registered macron degree plusminus
twosuperior threesuperior acute mu paragraph periodcentered cedilla onesuperior
ordmasculine guillemotright onequarter onehalf threequarters questiondown
Agrave Aacute Acircumflex Atilde Adieresis Aring AE Ccedilla Egrave Eacute
Ecircumflex Edieresis Igrave Iacute Icircumflex Idieresis Eth Ntilde Ograve
Oacute Ocircumflex Otilde Odieresis multiply Oslash Ugrave Uacute Ucircumflex
Udieresis Yacute Thorn germandbls agrave aacute acircumflex atilde adieresis
aring ae ccedilla egrave eacute ecircumflex edieresis igrave iacute icircumflex
idieresis eth ntilde ograve oacute ocircumflex otilde odieresis divide oslash
ugrave uacute ucircumflex udieresis yacute thorn ydieresis
"""

# ZapfDingbats codes 256 to 269: the glyphs whose codes 128 to 141 the
# built-in table leaves without a name.
DINGBATS_EXTRA = "a205 a206 a85 a86 a87 a88 a89 a90 a91 a92 a93 a94 a95 a96"

# The 14 standard fonts: C++ array name, metric file, built-in encoding.
FONTS = [
    ("Courier", "courierWidths", "NimbusMonoPS-Regular", "latin"),
    ("Courier-Bold", "courierBoldWidths", "NimbusMonoPS-Bold", "latin"),
    ("Courier-BoldOblique", "courierBoldObliqueWidths", "NimbusMonoPS-BoldItalic", "latin"),
    ("Courier-Oblique", "courierObliqueWidths", "NimbusMonoPS-Italic", "latin"),
    ("Helvetica", "helveticaWidths", "NimbusSans-Regular", "latin"),
    ("Helvetica-Bold", "helveticaBoldWidths", "NimbusSans-Bold", "latin"),
    ("Helvetica-BoldOblique", "helveticaBoldObliqueWidths", "NimbusSans-BoldItalic", "latin"),
    ("Helvetica-Oblique", "helveticaObliqueWidths", "NimbusSans-Italic", "latin"),
    ("Symbol", "symbolWidths", "StandardSymbolsPS", "symbol"),
    ("Times-Bold", "timesBoldWidths", "NimbusRoman-Bold", "latin"),
    ("Times-BoldItalic", "timesBoldItalicWidths", "NimbusRoman-BoldItalic", "latin"),
    ("Times-Italic", "timesItalicWidths", "NimbusRoman-Italic", "latin"),
    ("Times-Roman", "timesRomanWidths", "NimbusRoman-Regular", "latin"),
    ("ZapfDingbats", "zapfDingbatsWidths", "D050000L", "dingbats"),
]

# Published widths of glyphs that a metric file may lack: font -> name -> width.
FILLED_WIDTHS = {
    "Symbol": {"apple": 790},
}

# Published widths where the metric files give another value: font -> name
# -> width. The metric files draw the fraction slash of the sans-serif fonts
# as wide as a space (278); the published metrics give 167.
CORRECTED_WIDTHS = {
    "Helvetica": {"fraction": 167},
    "Helvetica-Bold": {"fraction": 167},
    "Helvetica-BoldOblique": {"fraction": 167},
    "Helvetica-Oblique": {"fraction": 167},
}

# Known entries, checked after generation: font -> [(code, name, width)].
KNOWN_WIDTHS = {
    "Helvetica": [(32, "space", 278), (65, "A", 667), (97, "a", 556), (164, "fraction", 167),
                  (256, "Aacute", 667), (308, "minus", 584), (334, "zcaron", 500)],
    "Helvetica-Bold": [(32, "space", 278), (65, "A", 722), (97, "a", 556),
                       (164, "fraction", 167)],
    "Helvetica-BoldOblique": [(164, "fraction", 167)],
    "Helvetica-Oblique": [(164, "fraction", 167)],
    "Times-Roman": [(32, "space", 250), (65, "A", 722), (97, "a", 444), (208, "emdash", 1000),
                    (308, "minus", 564)],
    "Symbol": [(32, "space", 250), (65, "Alpha", 722), (97, "alpha", 631), (256, "apple", 790)],
    "ZapfDingbats": [(32, "space", 278), (33, "a1", 974), (256, "a205", 509), (269, "a96", 334)],
}


# The line of the output that records which metric files it was made from.
DIGEST_PREFIX = "// Metric files digest: "


def metrics_digest(afm_dir):
    """A digest of the metric files the tables are made from, written into
    the output so that a check can tell whether the installed files are the
    ones the committed tables came from. None when a file is missing."""
    digest = hashlib.sha256()
    for _, _, afm, _ in FONTS:
        path = os.path.join(afm_dir, afm + ".afm")
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            digest.update(("%s %s\n" % (afm, hashlib.sha256(f.read()).hexdigest())).encode())
    return digest.hexdigest()


def committed_digest(path):
    """The metric-file digest recorded in a generated tables file, or None."""
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith(DIGEST_PREFIX):
                return line[len(DIGEST_PREFIX):].strip()
    return None


def fail(message):
    sys.stderr.write("make_standard_font_tables: %s\n" % message)
    sys.exit(1)


def code_name_pairs(text):
    words = text.split()
    return [(int(words[i]), words[i + 1]) for i in range(0, len(words), 2)]


def read_metrics(path):
    """Returns ({name: width}, {code: name}) from the character metrics of an .afm file."""
    widths, codes = {}, {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            if not line.startswith("C "):
                continue
            fields = {}
            for part in line.split(";"):
                words = part.split()
                if len(words) >= 2:
                    fields[words[0]] = words[1]
            if "N" not in fields or "WX" not in fields:
                continue
            widths[fields["N"]] = int(round(float(fields["WX"])))
            code = int(fields["C"])
            if code >= 0:
                codes[code] = fields["N"]
    return widths, codes


def latin_names():
    names = [None] * 335
    for code, name in code_name_pairs(STANDARD_LOW):
        names[code] = name
    extra = STANDARD_EXTRA.split()
    if len(extra) != 79:
        fail("standard Latin extension has %d names, not 79" % len(extra))
    names[256:] = extra
    return names


def mac_roman_names():
    names = [None] * 256
    names[32:127] = ASCII_NAMES.split()
    high = MAC_ROMAN_HIGH.split()
    if len(high) != 128:
        fail("MacRoman upper half has %d entries" % len(high))
    names[128:] = [None if n == "-" else n for n in high]
    return names


def win_ansi_names():
    names = [None] * 256
    names[32:127] = ASCII_NAMES.split()
    high = WIN_ANSI_HIGH.split()
    if len(high) != 129:
        fail("WinAnsi upper half has %d entries" % len(high))
    names[127:] = high
    return names


def symbol_names(afm_codes):
    """The Symbol font's own table, without its codes 160 and 240 and with
    "apple" moved to the extension code 256."""
    names = [None] * 257
    for code, name in afm_codes.items():
        if 32 <= code <= 126 or (161 <= code <= 254 and code != 240):
            names[code] = name
    for code in list(range(32, 127)) + [c for c in range(161, 255) if c != 240]:
        if names[code] is None:
            fail("Symbol metrics name no glyph at code %d" % code)
    names[256] = "apple"
    return names


def dingbats_names(afm_codes):
    names = [None] * 270
    for code, name in afm_codes.items():
        if code <= 255 and not 128 <= code <= 141:
            names[code] = name
    names[256:] = DINGBATS_EXTRA.split()
    return names


def widths_for(font, names, metrics, corrections=True):
    filled = FILLED_WIDTHS.get(font, {})
    corrected = CORRECTED_WIDTHS.get(font, {}) if corrections else {}
    for name in corrected:
        if name not in metrics:
            fail("%s: corrected width for %s, which the metric files lack" % (font, name))
    table = []
    for name in names:
        if name is None:
            table.append(0)
        elif name in corrected:
            table.append(corrected[name])
        elif name in metrics:
            table.append(metrics[name])
        elif name in filled:
            table.append(filled[name])
        else:
            fail("%s: no width for %s" % (font, name))
    return table


def check_known(font, names, table):
    for code, name, width in KNOWN_WIDTHS.get(font, []):
        if names[code] != name or table[code] != width:
            fail("%s: code %d is %s %d, expected %s %d"
                 % (font, code, names[code], table[code], name, width))
    if font.startswith("Courier"):
        for code, name in enumerate(names):
            if name is not None and table[code] != 600:
                fail("%s: %s is %d wide, not 600" % (font, name, table[code]))


def second_source_widths():
    """The second source's widths: {font: {glyph name: width}} for the 14
    standard fonts. Stops the script when it cannot be imported."""
    try:
        from reportlab.pdfbase import _fontdata
    except ImportError:
        fail("the cross-check needs reportlab.pdfbase._fontdata (Debian package "
             "python3-reportlab); run this script with an interpreter that imports it, "
             "such as /usr/bin/python3")
    return _fontdata.widthsByFontGlyph


def differing_glyphs(font, names, table, reference):
    """(code, name, our width, the second source's width or None) of every
    glyph whose widths differ, each glyph once, at its first code; and the
    number of glyphs compared."""
    widths = reference.get(font)
    if widths is None:
        fail("%s: the second source has no widths for this font" % font)
    differences, seen = [], set()
    for code, name in enumerate(names):
        if name is None or name in seen:
            continue
        seen.add(name)
        if widths.get(name) != table[code]:
            differences.append((code, name, table[code], widths.get(name)))
    return differences, len(seen)


def cross_check(font, names, table, reference):
    """Compares every named entry of a font's table with the second source.
    Returns the number of glyphs compared and the differences that
    KNOWN_WIDTHS explains; stops at one that it does not explain."""
    known = {(code, name): width for code, name, width in KNOWN_WIDTHS.get(font, [])}
    differences, compared = differing_glyphs(font, names, table, reference)
    for code, name, ours, theirs in differences:
        if known.get((code, name)) != ours:
            fail("%s: %s is %d wide here and %s in the second source, and no known entry "
                 "explains it" % (font, name, ours, "missing" if theirs is None else theirs))
    return compared, differences


def c_names(identifier, names):
    out = ["const char* const %s[%d] = {" % (identifier, len(names))]
    for start in range(0, len(names), 8):
        row = []
        for code in range(start, min(start + 8, len(names))):
            row.append('"%s"' % names[code] if names[code] else "nullptr")
        out.append("    /* %3d */ %s," % (start, ", ".join(row)))
    out.append("};")
    return out


def c_widths(identifier, table):
    out = ["const uint16_t %s[%d] = {" % (identifier, len(table))]
    for start in range(0, len(table), 12):
        row = ", ".join("%4d" % w for w in table[start:start + 12])
        out.append("    /* %3d */ %s," % (start, row))
    out.append("};")
    return out


def report(line, differences=()):
    print("make_standard_font_tables: " + line)
    for font, code, name, ours, theirs in differences:
        print("  %s code %d %s: %d here, %s in the second source"
              % (font, code, name, ours, theirs))


def main():
    afm_dir = sys.argv[1] if len(sys.argv) > 1 else AFM_DIR
    output = sys.argv[2] if len(sys.argv) > 2 else OUTPUT
    metrics = {}
    for font, _, afm, _ in FONTS:
        path = os.path.join(afm_dir, afm + ".afm")
        if not os.path.isfile(path):
            fail("missing metric file %s" % path)
        metrics[font] = read_metrics(path)

    latin = latin_names()
    for font, _, _, enc in FONTS:
        if enc == "latin":
            codes = metrics[font][1]
            for code in range(256):
                if codes.get(code) != latin[code]:
                    fail("%s encodes code %d as %s, not %s" % (font, code, codes.get(code), latin[code]))
    encodings = {
        "latin": latin,
        "symbol": symbol_names(metrics["Symbol"][1]),
        "dingbats": dingbats_names(metrics["ZapfDingbats"][1]),
    }

    lines = [
        "// Generated by fonts/tools/make_standard_font_tables.py from the published",
        "// metrics of the 14 standard fonts; edit the script, not this file.",
        DIGEST_PREFIX + metrics_digest(afm_dir),
        "#include \"fonts/StandardFontTables.h\"",
        "",
        "// clang-format off",
        "",
    ]
    lines += c_names("standardLatinNames", latin) + [""]
    lines += c_names("symbolNames", encodings["symbol"]) + [""]
    lines += c_names("zapfDingbatsNames", encodings["dingbats"]) + [""]
    lines += c_names("macRomanNames", mac_roman_names()) + [""]
    lines += c_names("winAnsiNames", win_ansi_names()) + [""]
    reference = second_source_widths()
    compared, explained, uncorrected = 0, [], []
    for font, identifier, _, enc in FONTS:
        names = encodings[enc]
        table = widths_for(font, names, metrics[font][0])
        check_known(font, names, table)
        counted, differences = cross_check(font, names, table, reference)
        compared += counted
        explained += [(font,) + d for d in differences]
        raw = widths_for(font, names, metrics[font][0], corrections=False)
        uncorrected += [(font,) + d for d in differing_glyphs(font, names, raw, reference)[0]]
        lines.append("// %s" % font)
        lines += c_widths(identifier, table) + [""]
    report("%d glyph widths of %d fonts compared with the second source" % (compared, len(FONTS)))
    report("metric files as read: %d differences" % len(uncorrected), uncorrected)
    report("tables as written: %d differences, each explained by a known entry" % len(explained),
           explained)
    with open(output, "w") as f:
        f.write("\n".join(lines).rstrip("\n") + "\n")


if __name__ == "__main__":
    main()
