#pragma once

#include "platform/script/TScriptUnit.h"

#include <memory>

// The engine's own library, declared to every compilation before any other unit: the basic types,
// the string, conversion, date, math, format and Variant routines, TObject and the exception
// classes with the exception helpers older scripts use, and a minimal string list, stream, point
// and rectangle.
std::shared_ptr<const TScriptUnit> ScriptSystemUnit();
