/*
 * Status text goes to standard output until setDocumentOnStdout says otherwise.
 */
#include "html/StatusStream.h"

bool StatusStream::documentOnStdout = false;
