#pragma once

#include "platform/script/TScriptValue.h"

#include <QString>

#include <vector>

// Format as scripts know it: "%[index:][-][width][.precision]type" with the types d (integer),
// u (unsigned), x (hexadecimal, upper case), e (scientific), f (fixed), g (general), n (fixed with
// thousands separators), m (as n), s (text) and p (pointer), "*" taking width or precision from the
// arguments, "%%" a percent sign. Numbers use "." and "," whatever the locale. An argument that does
// not fit its format raises EConvertError "Format '%s' invalid or incompatible with argument".
QString ScriptFormat(const QString& iFormat, const std::vector<TScriptValue>& iArgs);
