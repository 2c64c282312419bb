#pragma once

#include <QString>

#include <bitset>

// A set of the numbers 0 to 255 (regions, channels and similar numbers).
using TByteSet = std::bitset<256>;

// Members ascending, runs of two or more as "first-last", items separated by ", " ("1-3, 5").
QString ByteSetToText(const TByteSet& iSet);
// Numbers and ranges "a-b" (a < b) separated by commas, blanks ignored, intersected with iAllowed.
// An item of another form (an empty item between two commas too) empties the set built so far; a
// trailing comma is harmless; a single number above 255 raises ERangeError.
TByteSet TextToByteSet(const QString& iText, const TByteSet& iAllowed);
// The smallest and largest member; the smallest member at or after iStart (0 when none). An empty
// set raises EEnumError "Set is empty".
int ByteSetFirst(const TByteSet& iSet);
int ByteSetLast(const TByteSet& iSet);
int ByteSetNext(const TByteSet& iSet, int iStart);
