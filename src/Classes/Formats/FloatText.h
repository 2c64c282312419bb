#pragma once

#include <QString>

// The model's general number form of stored floats and JSON numbers: up to 15 significant digits,
// "." as separator whatever the locale, no fraction for integral values, exponents as "E"
// ("1E20", "1.5E-7"). Not-a-number and infinities, which JSON cannot hold, give "null".
QString FloatToStrGeneral(double iValue);

// The same form written at oBuffer, which holds at least kFloatTextCapacity bytes; returns the end.
inline constexpr int kFloatTextCapacity = 32;
char* WriteFloatGeneral(char* oBuffer, double iValue);
