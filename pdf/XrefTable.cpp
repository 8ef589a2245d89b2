#include "pdf/XrefTable.h"

#include "pdf/PdfObject.h"

XrefTable* activeXrefTable = nullptr;

void XrefTable::loadObject(int, int, PdfObject* out) { out->setNull(); }
