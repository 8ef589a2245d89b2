// Where the HTML side writes its two console texts that bypass error
// reporting: the per-page progress line and the bad-colour note. They belong
// on standard output, except while standard output carries a document (the
// page document with -stdout, or the frame document of the output base "-"):
// then they go to standard error, so that the document stays intact. The
// device decides once, when it is constructed.
#pragma once

#include <cstdio>

class StatusStream {
public:
    static void setDocumentOnStdout(bool onStdout) { documentOnStdout = onStdout; }
    static bool isDocumentOnStdout() { return documentOnStdout; }
    static FILE* get() { return documentOnStdout ? stderr : stdout; }

private:
    static bool documentOnStdout;
};
