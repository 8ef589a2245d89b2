#include "html/HtmlOutputDev.h"

HtmlOutputDev::HtmlOutputDev(const char* base) : outputBase(new ByteString(base)), ready(true) {}

HtmlOutputDev::~HtmlOutputDev() { delete outputBase; }
