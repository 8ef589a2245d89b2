// Test helpers for object readers: a compact text of a PdfObject, so that a
// table row can state a whole token or object in one string, and readers over
// literal bytes.
//   int:5  real:0.5  str:a\x0ab  name:A  cmd:BT  bool:true  null  error  eof
//   [int:1 ref:1,0]  <<A:int:1 B:name:X>>  stream
#pragma once

#include "pdf/PdfArray.h"
#include "pdf/PdfDict.h"
#include "pdf/PdfObject.h"

#include <cstdio>
#include <cstring>
#include <string>

inline std::string escapedBytes(const char* p, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c < 32 || c >= 127 || c == '\\') {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

inline std::string objectText(const PdfObject& obj) {
    char number[64];
    switch (obj.kind()) {
    case ObjectKind::Boolean:
        return obj.boolValue() ? "bool:true" : "bool:false";
    case ObjectKind::Integer:
        return "int:" + std::to_string(obj.intValue());
    case ObjectKind::Real:
        // Zero prints as 0 whatever its sign.
        snprintf(number, sizeof number, "real:%g", obj.realValue() == 0 ? 0.0 : obj.realValue());
        return number;
    case ObjectKind::String:
        return "str:" + escapedBytes(obj.stringValue()->cString(), obj.stringValue()->getLength());
    case ObjectKind::Name:
        return std::string("name:") +
               escapedBytes(obj.nameText(), static_cast<int>(strlen(obj.nameText())));
    case ObjectKind::Command:
        return std::string("cmd:") +
               escapedBytes(obj.commandText(), static_cast<int>(strlen(obj.commandText())));
    case ObjectKind::Ref:
        return "ref:" + std::to_string(obj.refNumber()) + "," + std::to_string(obj.refGeneration());
    case ObjectKind::Array: {
        std::string out = "[";
        for (int i = 0; i < obj.arrayCount(); ++i) {
            PdfObject element;
            obj.arrayRawItem(i, &element);
            out += (i ? " " : "") + objectText(element);
            element.clear();
        }
        return out + "]";
    }
    case ObjectKind::Dictionary: {
        std::string out = "<<";
        for (int i = 0; i < obj.dictCount(); ++i) {
            PdfObject value;
            obj.dictRawValueAt(i, &value);
            out += (i ? " " : "") + std::string(obj.dictKeyAt(i)) + ":" + objectText(value);
            value.clear();
        }
        return out + ">>";
    }
    default:
        return obj.kindName();
    }
}
