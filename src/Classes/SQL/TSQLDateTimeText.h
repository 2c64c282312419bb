#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/SQL/SQLTypes.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The text forms in which dates and times are sent to servers and stored in SQLite files:
// "YYYY-MM-DD", "HH:MM:SS" and "YYYY-MM-DD HH:MM:SS", with ".zzz" only when the milliseconds are
// not zero, so that equal values always give equal texts and whole seconds compare equal to
// SQLite's own datetime().
class TSQLDateTimeText {
public:
  // iKind is vkDate, vkTime or vkDateTime.
  static QString Format(TDateTime iValue, TSQLValueKind iKind);
  // Reads a date, a time of day, or both separated by " " or "T", with optional fractional
  // seconds and an ignored zone suffix ("Z", "+01", "-05:30"). False for anything else.
  static bool TryParse(QStringView iText, TDateTime& oValue);
  // The same for UTF-8 text as drivers receive it, without making a QString of ASCII text.
  static bool TryParseUtf8(QByteArrayView iText, TDateTime& oValue);
};
