// Text made safe for HTML. Content text has the three bytes that could open
// markup or a character reference written as references; an attribute value
// (always written between double quotes) has the double quote written as one
// as well, so that it cannot end the value. Every other byte stays as it is.
#pragma once

class ByteString;

// New strings for the caller.
ByteString* escapedHtmlText(const ByteString* text);
// The same for a text some of whose characters lie outside Latin-1: where
// wide (one entry per byte of text, or null) is not 0, the byte stands for
// that character, written as a hexadecimal character reference.
ByteString* escapedHtmlText(const ByteString* text, const unsigned* wide);
// "&#x" and at least four upper-case hexadecimal digits of c, then ";".
void appendCharacterReference(ByteString* out, unsigned c);
ByteString* escapedAttributeValue(const ByteString* text);
