// Text made safe for HTML. Content text has the three bytes that could open
// markup or a character reference written as references; an attribute value
// (always written between double quotes) has the double quote written as one
// as well, so that it cannot end the value. Every other byte stays as it is.
#pragma once

class ByteString;

// New strings for the caller.
ByteString* escapedHtmlText(const ByteString* text);
ByteString* escapedAttributeValue(const ByteString* text);
