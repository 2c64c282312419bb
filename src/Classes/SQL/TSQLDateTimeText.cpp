/*
 * Turns day numbers into SQL date and time text and back. One templated parser serves both UTF-16
 * and Latin-1 views: a shared position moves through the text as the digit and time readers
 * consume it, and the first mismatch ends the parse with false. Date and time are gathered in
 * locals, so the caller's value is written only on success.
 */
#include "Classes/SQL/TSQLDateTimeText.h"

#include <cmath>

namespace {

// The parser reads UTF-16 text and, for column values that come as bytes, ASCII text without
// converting it first; both views give their characters as QChar.
template <class TView>
QChar SQLCharAt(TView iText, qsizetype iPos) {
  return QChar(iText[iPos]);
}

// Reads exactly iDigits decimal digits at ioPos.
template <class TView>
bool ReadSQLDigits(TView iText, qsizetype& ioPos, int iDigits, int& oValue) {
  // A failed read leaves both the position and oValue as they were.
  if (ioPos + iDigits > iText.size()) return false;
  int value = 0;
  for (int i = 0; i < iDigits; ++i) {
    const QChar c = SQLCharAt(iText, ioPos + i);
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c.unicode() - u'0');
  }
  ioPos += iDigits;
  oValue = value;
  return true;
}

// Seconds may be missing, so "12:30" passes, but a "." or "," after them needs at least one digit.
template <class TView>
bool ReadSQLTime(TView iText, qsizetype& ioPos, TDateTime& oValue) {
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  if (!ReadSQLDigits(iText, ioPos, 2, hour) || ioPos >= iText.size() || SQLCharAt(iText, ioPos) != u':')
    return false;
  ++ioPos;
  if (!ReadSQLDigits(iText, ioPos, 2, minute)) return false;
  if (ioPos < iText.size() && SQLCharAt(iText, ioPos) == u':') {
    ++ioPos;
    if (!ReadSQLDigits(iText, ioPos, 2, second)) return false;
    if (ioPos < iText.size() && (SQLCharAt(iText, ioPos) == u'.' || SQLCharAt(iText, ioPos) == u',')) {
      ++ioPos;
      double fraction = 0, scale = 0.1;
      const qsizetype start = ioPos;
      while (ioPos < iText.size() && SQLCharAt(iText, ioPos).isDigit()) {
        // Each digit weighs a tenth of the one before: ".1234" adds up to 0.1234 and becomes 123
        // milliseconds.
        fraction += (SQLCharAt(iText, ioPos).unicode() - u'0') * scale;
        scale /= 10;
        ++ioPos;
      }
      if (ioPos == start) return false;
      millisecond = static_cast<int>(std::lround(fraction * 1000));
    }
  }
  // The fraction is rounded to milliseconds; from .9995 on it carries into the next second.
  if (!TryEncodeTime(hour, minute, second, 0, oValue)) return false;
  // Rounding can give 1000, too many for a millisecond field, so the milliseconds are added to the
  // total: 10:20:30.9996 becomes 10:20:31.
  oValue = MSecsToDateTime(DateTimeToMSecs(oValue) + millisecond);
  return true;
}

// A date before the epoch has its time subtracted: day -2 at 06:00 becomes -2.25, not -1.75.
template <class TView>
bool TryParseSQLDateTime(TView iText, TDateTime& oValue) {
  const TView text = iText.trimmed();
  qsizetype pos = 0;
  TDateTime date = 0, time = 0;
  // A colon at index 2 marks a time without a date, since a date has a year digit there; the
  // length test keeps that index in range.
  if (text.size() >= 5 && SQLCharAt(text, 2) == u':') {
    if (!ReadSQLTime(text, pos, time)) return false;
  } else {
    int year = 0, month = 0, day = 0;
    // The order of these tests matters: each bounds check must come before the character is read,
    // and reading the separator also steps over it.
    if (!ReadSQLDigits(text, pos, 4, year) || pos >= text.size() || SQLCharAt(text, pos++) != u'-' ||
        !ReadSQLDigits(text, pos, 2, month) || pos >= text.size() || SQLCharAt(text, pos++) != u'-' ||
        !ReadSQLDigits(text, pos, 2, day))
      return false;
    // Servers write an unset date as all zeros.
    if (year == 0 && month == 0 && day == 0) {
      date = 0;
    } else if (!TryEncodeDate(year, month, day, date)) {
      return false;
    }
    if (pos < text.size() && (SQLCharAt(text, pos) == u' ' || SQLCharAt(text, pos) == u'T')) {
      ++pos;
      if (!ReadSQLTime(text, pos, time)) return false;
    }
  }
  // The time stays as written and is not shifted by the zone: "10:00:00+02" gives 10:00.
  if (pos < text.size()) {
    const QChar zone = SQLCharAt(text, pos);
    if (zone != u'Z' && zone != u'+' && zone != u'-') return false;
  }
  // Before the epoch the time of day stays a positive fraction.
  oValue = date < 0 ? date - time : date + time;
  return true;
}

}  // namespace

QString TSQLDateTimeText::Format(TDateTime iValue, TSQLValueKind iKind) {
  const TDateTimeParts parts = DecodeDateTime(iValue);
  const QString date = QString::asprintf("%04d-%02d-%02d", parts.Year, parts.Month, parts.Day);
  if (iKind == vkDate) return date;
  QString time = QString::asprintf("%02d:%02d:%02d", parts.Hour, parts.Minute, parts.Second);
  if (parts.Millisecond != 0) time += QString::asprintf(".%03d", parts.Millisecond);
  if (iKind == vkTime) return time;
  return date + u' ' + time;
}

bool TSQLDateTimeText::TryParse(QStringView iText, TDateTime& oValue) {
  return TryParseSQLDateTime(iText, oValue);
}

bool TSQLDateTimeText::TryParseUtf8(QByteArrayView iText, TDateTime& oValue) {
  // ASCII bytes mean the same in Latin-1 and UTF-8, so such text can be viewed in place; a single
  // byte from 0x80 up calls for real decoding.
  for (const char c : iText)
    if (static_cast<unsigned char>(c) >= 0x80) return TryParse(QString::fromUtf8(iText), oValue);
  return TryParseSQLDateTime(QLatin1StringView(iText), oValue);
}
