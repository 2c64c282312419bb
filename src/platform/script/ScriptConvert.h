#pragma once

#include "platform/script/TScriptValue.h"

#include <QString>

#include <cstdint>

class TScriptExec;
struct TScriptPos;

// Text forms of numbers as scripts see them: the same in every locale ("." as decimal separator).

// Fifteen significant digits, trailing zeros dropped; scientific ("1.5E-7", "1E20") for very small
// and very large values, "NAN", "INF", "-INF" for the others.
QString ScriptFloatToStr(double iValue);
// A whole number (blanks around it, "$" or "0x" for hexadecimal allowed).
bool ScriptTryStrToInt(const QString& iText, std::int64_t& oValue);
// A float with "." or "," as decimal separator.
bool ScriptTryStrToFloat(const QString& iText, double& oValue);

// The name of a Variant's current type in messages ("Empty", "Null", "Int64", "Double",
// "Boolean", "String", "Unknown").
QString ScriptVariantTypeName(const TScriptValue& iValue);

// Variant conversions as assignments to typed variables do them; a Variant that cannot be
// converted raises EVariantError ("Could not convert variant of type (Null) into type (Integer)")
// or, for text that is no number, EConvertError.
std::int64_t ScriptVariantToInt(TScriptExec& iExec, const TScriptPos& iPos, const TScriptValue& iValue);
double ScriptVariantToFloat(TScriptExec& iExec, const TScriptPos& iPos, const TScriptValue& iValue);
bool ScriptVariantToBool(TScriptExec& iExec, const TScriptPos& iPos, const TScriptValue& iValue);
QString ScriptVariantToString(TScriptExec& iExec, const TScriptPos& iPos, const TScriptValue& iValue);
// Keeps characters and byte strings as text, everything else as it is.
void ScriptNormalizeVariant(TScriptValue& ioValue);
