// Which link targets may be written into an href. A target taken from the
// document is read as a browser reads it: leading bytes 0x00 to 0x20 are
// passed over and every tab, line feed and carriage return is left out
// wherever it stands; a scheme is then a letter followed by letters, digits,
// "+", "-" or "." up to a ":" that comes before any "/", "?" or "#". A
// target without a scheme is relative and safe; one with a scheme is safe
// only when the scheme is http, https, ftp, mailto, tel, news or file, in
// any case. Anything else (javascript:, data:, vbscript:, ...) would run or
// embed content chosen by the document when the reader clicks.
#pragma once

class ByteString;

bool isSafeLinkTarget(const ByteString* target);
