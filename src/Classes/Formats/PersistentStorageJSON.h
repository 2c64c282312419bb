#pragma once

#include "Classes/Formats/IPersistentStorage.h"

#include <QString>

// The JSON text of a value tree (the writer behind AsJSon).
QString WritePersistentJSON(IPersistentStorage& iValue, bool iIndent, bool iEscape);

// A number as JSON and the model's general float form write it: up to 15 significant digits, "."
// as separator, no fraction for integral values, exponents as "E" ("1E20", "1.5E-7").
QString FormatJSONNumber(double iValue);
