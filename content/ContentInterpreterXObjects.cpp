/*
 * Draws images and forms, both those named in the resources and images written directly into the
 * content. A named object is dispatched on its Subtype: an image has its dictionary checked and
 * goes to the device, while a form runs as content of its own, with parser, state and resources
 * swapped in and put back afterwards. An inline image has its pairs gathered into a dictionary and
 * its data wrapped in a stream, takes the same path as an image XObject, and then has its
 * remaining data skipped.
 */
#include "content/ContentInterpreter.h"

#include "base/ErrorReport.h"
#include "base/Memory.h"
#include "content/ColorSpaceInfo.h"
#include "content/GraphicsState.h"
#include "content/ImageColorMap.h"
#include "content/OutputDev.h"
#include "pdf/PdfDict.h"
#include "pdf/PdfLexer.h"
#include "pdf/PdfObject.h"
#include "pdf/PdfParser.h"
#include "stream/FileStream.h"
#include "stream/FilterChain.h"
#include "stream/SubStream.h"

#include <utility>

// ---------------------------------------------------------------------------
// XObjects

void ContentInterpreter::opXObject(PdfObject args[], int, int) {
    const char* name = args[0].nameText();
    PdfObject obj;
    if (!findXObjectResource(name, &obj)) {
        reportError(currentPosition(), "XObject '%s' is unknown", name);
        return;
    }
    if (!obj.isStream()) {
        reportError(currentPosition(), "XObject '%s' is wrong type", name);
        return;
    }
    PdfObject subtype;
    PdfDict* dict = obj.streamGetDict();
    // Without a dictionary the subtype is set to null, which ends in the last branch below as a
    // missing subtype.
    if (dict)
        dict->value("Subtype", &subtype);
    else
        subtype.setNull();
    if (subtype.hasName("Image"))
        drawImageXObject(obj.streamValue(), false);
    else if (subtype.hasName("Form"))
        drawFormXObject(&obj);
    else if (subtype.isName())
        reportError(currentPosition(), "Unknown XObject subtype '%s'", subtype.nameText());
    else
        reportError(currentPosition(), "XObject subtype is missing or wrong type");
}

namespace {

// An image key under its full name, or under its abbreviation when the full
// name is absent; null when neither is there.
PdfObject* imageEntry(PdfDict* dict, const char* full, const char* abbreviation, PdfObject* out) {
    if (!dict)
        return out->setNull();
    dict->value(full, out);
    // A full name whose value is null counts as absent too, so the abbreviation still gets its
    // chance.
    if (out->isNull())
        dict->value(abbreviation, out);
    return out;
}

} // namespace

// All failures only clear ok, so a bad image gives one report at the end and no device call. The
// stream stays the caller's, and inlineImage is merely passed on to the device.
void ContentInterpreter::drawImageXObject(Stream* str, bool inlineImage) {
    PdfDict* dict = str->getStreamDict();
    PdfObject widthObj, heightObj, maskObj, bitsObj, decodeObj, spaceObj;
    imageEntry(dict, "Width", "W", &widthObj);
    imageEntry(dict, "Height", "H", &heightObj);
    imageEntry(dict, "ImageMask", "IM", &maskObj);
    imageEntry(dict, "BitsPerComponent", "BPC", &bitsObj);
    imageEntry(dict, "Decode", "D", &decodeObj);
    bool ok = widthObj.isInt() && heightObj.isInt() && (maskObj.isBool() || maskObj.isNull()) &&
              bitsObj.isInt();
    if (ok && maskObj.isBool() && maskObj.boolValue()) {
        bool invert = false;
        if (bitsObj.intValue() != 1 ||
            !OutputDev::isPlausibleImageSize(widthObj.intValue(), heightObj.intValue(), 1)) {
            ok = false;
        } else if (decodeObj.isArray()) {
            // A Decode array starting with the integer 1, as in [1 0], inverts the mask; [0 1] or
            // no Decode leaves it as it is.
            PdfObject first;
            decodeObj.arrayItem(0, &first);
            invert = first.isInt() && first.intValue() == 1;
        } else if (!decodeObj.isNull()) {
            ok = false;
        }
        if (ok)
            device->drawMaskImage(state, str, widthObj.intValue(), heightObj.intValue(), invert,
                                  inlineImage);
    } else if (ok) {
        imageEntry(dict, "ColorSpace", "CS", &spaceObj);
        // A name is looked up in the resources first. If it is not found there, the name itself
        // goes to ColorSpaceInfo, as for a device colour space.
        if (spaceObj.isName()) {
            PdfObject found;
            if (findColorSpaceResource(spaceObj.nameText(), &found))
                spaceObj = std::move(found);
        }
        // An invalid space is deleted here because no map takes it; a valid one is handed to the
        // map. The map is deleted right after the device call, so the device must not hold on to
        // it.
        ColorSpaceInfo* space = new ColorSpaceInfo(&spaceObj);
        if (!space->isValid()) {
            delete space;
            ok = false;
        } else {
            ImageColorMap* map = new ImageColorMap(bitsObj.intValue(), &decodeObj, space);
            if (map->isValid() &&
                OutputDev::isPlausibleImageSize(widthObj.intValue(), heightObj.intValue(),
                                                map->componentsPerPixel()))
                device->drawColorImage(state, str, widthObj.intValue(), heightObj.intValue(), map,
                                       inlineImage);
            else
                ok = false;
            delete map;
        }
    }
    if (!ok)
        reportError(currentPosition(), "Bad image parameters");
}

// Reads `count` numbers from an array entry of the form into values. An
// absent entry keeps the defaults unless it is required; an entry that is
// not an array, or holds too few numbers, fails.
bool ContentInterpreter::readFormNumbers(PdfDict* dict, const char* key, double* values, int count,
                                         bool required) {
    PdfObject array;
    if (dict)
        dict->value(key, &array);
    else
        array.setNull();
    // Extra numbers are ignored: a BBox of six entries uses its first four, while one of three
    // fails.
    bool ok = array.isNull() ? !required : array.isArray() && array.arrayCount() >= count;
    for (int i = 0; ok && array.isArray() && i < count; ++i) {
        PdfObject item;
        array.arrayItem(i, &item);
        // A failure part way leaves the earlier values already overwritten, so callers must not
        // use the array after a false result; both give up on the form.
        ok = item.isNumber();
        if (ok)
            values[i] = item.numberValue();
    }
    return ok;
}

// Everything that can refuse the form is checked before resources or state are pushed, so the
// early returns have nothing to undo.
void ContentInterpreter::drawFormXObject(PdfObject* form) {
    // The page itself counts as 0, so 16 forms can be open inside each other and the next one is
    // refused. Unlike this depth, formsDrawn is not lowered when a form ends.
    if (formNesting >= maxFormNesting) {
        reportError(currentPosition(), "Form XObjects nested too deeply");
        return;
    }
    if (formsDrawn >= maxFormsPerPage) {
        reportError(currentPosition(), "Too many form XObjects on one page");
        return;
    }
    PdfDict* dict = form->streamGetDict();
    PdfObject obj;
    if (dict)
        dict->value("FormType", &obj);
    // This is only a report; the form is still drawn.
    if (!obj.isInt() || obj.intValue() != 1)
        reportError(currentPosition(), "Unknown form type");

    // Without a Matrix the form is drawn in the user space it is called in.
    double m[6] = {1, 0, 0, 1, 0, 0};
    if (!readFormNumbers(dict, "Matrix", m, 6, false)) {
        reportError(currentPosition(), "Bad form matrix");
        return;
    }
    double box[4] = {0, 0, 0, 0};
    if (!readFormNumbers(dict, "BBox", box, 4, true)) {
        reportError(currentPosition(), "Bad form bounding box");
        return;
    }

    PdfObject formResources;
    if (dict)
        dict->value("Resources", &formResources);
    // A frame is pushed even when the form has no Resources dictionary, so that popResources at
    // the end has its match.
    pushResources(formResources.isDict() ? formResources.dictValue() : nullptr);

    device->onSave(state);
    state = state->pushSaved();
    state->concatenateMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
    device->matrixChanged(state, m[0], m[1], m[2], m[3], m[4], m[5]);

    // BBox is given in the form's own coordinates, so the clip has to follow the matrix. It
    // belongs to the state pushed above and goes away when that state is popped.
    clipToRectangle(box[0], box[1], box[2], box[3]);

    // The caller's parser and floor are kept in locals, so each level of nested forms puts back
    // its own caller's values. The floor is set only after the matrix and clip are in place, which
    // keeps a surplus Q in the form from undoing them.
    PdfParser* pageParser = parser;
    GraphicsState* callerFloor = formFloor;
    formFloor = state;
    ++formNesting;
    ++formsDrawn;
    parser = new PdfParser(new PdfLexer(form));
    runOperators(sourceFileOf(form));
    --formNesting;
    parser = pageParser;

    // States the form left saved may hold its fonts, which go with its
    // resource frame: none of them outlives the form.
    while (state != formFloor) {
        state = state->popSaved();
        device->onRestore(state);
    }
    // This last pop removes the state pushed for the form and balances the onSave call above. The
    // floor state may itself hold one of the form's fonts, so the resource frame goes only after
    // it.
    formFloor = callerFloor;
    state = state->popSaved();
    device->onRestore(state);
    popResources();
}

// ---------------------------------------------------------------------------
// Inline images: BI, key-value pairs, ID, the data, EI

void ContentInterpreter::opBeginImage(PdfObject*, int, int) {
    readInlineImage();
}

// Each pass of the loop reads a key, its value and then the next key, until ID or the end of the
// content. The image is drawn even if the content ended early, over empty data.
void ContentInterpreter::readInlineImage() {
    PdfObject dict;
    dict.setNewDict();
    PdfObject obj;
    parser->readObject(&obj);
    while (!obj.hasCommand("ID") && !obj.isEnd()) {
        // Only the one object is passed over, so in 5 /W 8 the 5 is reported and W still gets its
        // 8.
        if (!obj.isName()) {
            reportError(currentPosition(), "Inline image dictionary key must be a name object");
        } else {
            // The key needs its own copy because reading the value reuses obj, which holds the
            // name. It is freed here only when there is no usable value to insert.
            char* key = copyCString(obj.nameText());
            parser->readObject(&obj);
            if (obj.isEnd() || obj.isError()) {
                checkedFree(key);
                break;
            }
            dict.dictInsert(key, &obj);
        }
        parser->readObject(&obj);
    }
    bool atEnd = obj.isEnd();
    if (atEnd)
        reportError(currentPosition(), "End of file in inline image");

    Stream* str = inlineImageStream(&dict, atEnd);
    if (str) {
        drawImageXObject(str, true);
        delete str;
    }
    // The device may have read all, part or none of the data. Whatever is left must be passed
    // over, or the execution loop would take image bytes for operators.
    skipInlineImageData();
}

// The data lies in the content stream itself, right behind ID; at the end of
// the content it is an empty region of the same file. Either way the
// dictionary's filters apply.
Stream* ContentInterpreter::inlineImageStream(PdfObject* dict, bool atEnd) {
    Stream* content = atEnd ? nullptr : parser->currentStream();
    PdfObject own;
    // The base stream gets a duplicate of its own, so the original dictionary remains available to
    // applyFilters. The caller deletes the resulting stream.
    dict->duplicate(&own);
    Stream* base;
    if (content)
        base = new SubStream(content, &own);
    else if (contentFile)
        base = new FileStream(contentFile, 0, 0, &own);
    else
        return nullptr;
    return applyFilters(base, dict);
}

void ContentInterpreter::skipInlineImageData() {
    Stream* content = parser->currentStream();
    if (!content)
        return;
    int previous = 0;
    for (int c = content->getNextChar(); c >= 0; c = content->getNextChar()) {
        // Bytes are compared in pairs, each one becoming the previous byte in turn, so EEI still
        // matches on its second E. Without a match the loop stops at the end of the stream.
        if (previous == 'E' && c == 'I')
            return;
        previous = c;
    }
}

// The BI handler itself reads through ID and the data up to EI, so an EI that gets here lies
// outside what that handler took. It is reported and changes nothing, as is a stray ID below.
void ContentInterpreter::opEndImage(PdfObject*, int, int) {
    reportError(currentPosition(), "Internal: got 'EI' operator");
}

void ContentInterpreter::opImageData(PdfObject*, int, int) {
    reportError(currentPosition(), "Internal: got 'ID' operator");
}
