#pragma once

#include "Classes/Formats/IPersistentStorage.h"

#include <QString>

// The JSON text of a value tree (the writer behind AsJSon).
QString WritePersistentJSON(IPersistentStorage& iValue, bool iIndent, bool iEscape);
