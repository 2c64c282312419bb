#pragma once

#include "Classes/Base/TGUID.h"

#include <QString>

// A new random GUID, braced with upper-case digits.
QString CreateGUIDString();
TGUID CreateGUID();
// True when both have the same text form (letter case and blanks around ignored).
bool SameGUID(const QString& iA, const QString& iB);
// The braced form read into oGUID; false for anything else.
bool TryStringToGUID(const QString& iText, TGUID& oGUID);
