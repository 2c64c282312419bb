#pragma once

#include <QString>

// The model's general number form of stored floats and JSON numbers: up to 15 significant digits,
// "." as separator whatever the locale, no fraction for integral values, exponents as "E"
// ("1E20", "1.5E-7"). Not-a-number and infinities, which JSON cannot hold, give "null".
QString FloatToStrGeneral(double iValue);
