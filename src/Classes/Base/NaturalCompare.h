#pragma once

#include <QString>

// Order of names with numbers in them: -1, 0 or 1. Digit runs compare by value (file2 before
// file10), a run with a leading zero compares as a fraction (x05 before x5), white space is
// ignored, and letters compare upper-cased unless iCaseSensitive.
int CompareTextNatural(const QString& iA, const QString& iB, bool iCaseSensitive = false);
