#pragma once

#include "platform/script/TScriptType.h"
#include "platform/script/TScriptValue.h"

// Makes a value that native code built fit a parameter or field of the given type: the kind must
// be one the type accepts (an integer for an ordinal, a float or integer for a float, text for a
// string, an aggregate with the right number of items for a record, an object that supports the
// interface ...); the value is then converted to the kind the type keeps, records field by field.
// False when the value does not fit.
bool ScriptConformValue(TScriptValue& ioValue, const TScriptType* iType);
