#include "Classes/Base/DateTimeFormat.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace {

// The first separator character of a locale format, or the fallback when it has none (the C
// locale writes dates with blanks and month names).
QChar FormatSeparatorOf(const QString& iFormat, QChar iFallback) {
  for (const QChar c : iFormat)
    if (!c.isLetter() && !c.isSpace() && c != u'\'') return c;
  return iFallback;
}

bool IsFormatLetter(QChar iChar) {
  return (iChar >= u'a' && iChar <= u'z') || (iChar >= u'A' && iChar <= u'Z');
}

bool StartsWithNoCase(const QString& iText, qsizetype iPos, QLatin1StringView iPrefix) {
  return QStringView(iText).mid(iPos).startsWith(iPrefix, Qt::CaseInsensitive);
}

class TDateTimeFormatter {
public:
  explicit TDateTimeFormatter(TDateTime iValue)
      : fParts(DecodeDateTime(iValue)),
        fDate(fParts.Year, fParts.Month, fParts.Day),
        fTime(fParts.Hour, fParts.Minute, fParts.Second, fParts.Millisecond) {}

  // Replaces u and v (lower case only) by the tenths and hundredths of the second, everywhere.
  QString WithFractionCodes(const QString& iPattern) const {
    QString pattern = iPattern;
    pattern.replace(u'u', QString::number(fParts.Millisecond / 100));
    pattern.replace(u'v', QStringLiteral("%1").arg(fParts.Millisecond / 10, 2, 10, QChar(u'0')));
    return pattern;
  }

  QString Format(const QString& iPattern) {
    fPattern = iPattern;
    fResult.clear();
    QChar lastToken = u' ';
    for (fPos = 0; fPos < fPattern.size();) {
      const QChar starter = fPattern[fPos];
      QChar token = IsFormatLetter(starter) ? starter.toUpper() : starter;
      if (IsFormatLetter(token)) {
        if (token == u'M' && lastToken == u'H') token = u'N';
        lastToken = token;
      }
      FormatToken(starter, token.unicode());
    }
    return fResult;
  }

private:
  // Counts the run of iStarter at the current position and moves past it.
  int TakeCount(QChar iStarter) {
    int count = 0;
    while (fPos < fPattern.size() && fPattern[fPos] == iStarter) {
      ++fPos;
      ++count;
    }
    return count;
  }

  void AppendNumber(int iValue, int iDigits) {
    fResult += QStringLiteral("%1").arg(iValue, iDigits, 10, QChar(u'0'));
  }

  void FormatToken(QChar iStarter, char16_t iToken) {
    const QLocale locale;
    switch (iToken) {
      case u'Y': {
        const int count = TakeCount(iStarter);
        if (count <= 2)
          AppendNumber(fParts.Year % 100, 2);
        else
          AppendNumber(fParts.Year, 4);
        break;
      }
      case u'M': {
        const int count = TakeCount(iStarter);
        if (count <= 2)
          AppendNumber(fParts.Month, count);
        else
          fResult += locale.monthName(fParts.Month, count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        break;
      }
      case u'D': {
        const int count = TakeCount(iStarter);
        if (count <= 2)
          AppendNumber(fParts.Day, count);
        else if (count <= 4)
          fResult +=
              locale.dayName(fDate.dayOfWeek(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        else
          fResult += locale.toString(fDate, LocaleDateFormat(count > 5));
        break;
      }
      case u'E':
        TakeCount(iStarter);
        AppendNumber(fDate.dayOfWeek(), 1);
        break;
      case u'F':
        AppendNumber(fDate.dayOfYear(), std::min(TakeCount(iStarter), 3));
        break;
      case u'W':
        AppendNumber(fDate.weekNumber(), std::min(TakeCount(iStarter), 2));
        break;
      case u'I': {
        int isoYear = 0;
        fDate.weekNumber(&isoYear);
        if (TakeCount(iStarter) == 2)
          AppendNumber(isoYear % 100, 2);
        else
          AppendNumber(isoYear, 1);
        break;
      }
      case u'H': {
        const int count = std::min(TakeCount(iStarter), 2);
        int hour = fParts.Hour;
        if (TwelveHourClockAhead()) hour = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
        AppendNumber(hour, count);
        break;
      }
      case u'N':
        AppendNumber(fParts.Minute, TakeCount(iStarter) == 1 ? 1 : 2);
        break;
      case u'S':
        AppendNumber(fParts.Second, TakeCount(iStarter) == 1 ? 1 : 2);
        break;
      case u'Z':
        AppendNumber(fParts.Millisecond, std::min(TakeCount(iStarter), 3));
        break;
      case u'T':
        fResult += locale.toString(fTime, LocaleTimeFormat(TakeCount(iStarter) > 1));
        break;
      case u'C':
        TakeCount(iStarter);
        fResult += locale.toString(fDate, LocaleDateFormat(false));
        if (fTime != QTime(0, 0)) fResult += u' ' + locale.toString(fTime, LocaleTimeFormat(true));
        break;
      case u'A':
        FormatAmPm();
        break;
      case u'/':
        ++fPos;
        fResult += FormatSeparatorOf(LocaleDateFormat(false), u'/');
        break;
      case u':':
        ++fPos;
        fResult += FormatSeparatorOf(LocaleTimeFormat(false), u':');
        break;
      case u'\'':
      case u'"': {
        const qsizetype end = fPattern.indexOf(iStarter, fPos + 1);
        const qsizetype stop = end < 0 ? fPattern.size() : end;
        fResult += QStringView(fPattern).mid(fPos + 1, stop - fPos - 1);
        fPos = end < 0 ? stop : end + 1;
        break;
      }
      default:
        fResult += iStarter;
        ++fPos;
        break;
    }
  }

  // An hour code shows the 12-hour clock when an am/pm code follows it before the next hour code
  // (quoted text skipped).
  bool TwelveHourClockAhead() const {
    QChar quote;
    for (qsizetype pos = fPos; pos < fPattern.size(); ++pos) {
      const QChar c = fPattern[pos];
      if (!quote.isNull()) {
        if (c == quote) quote = QChar();
      } else if (c == u'\'' || c == u'"') {
        quote = c;
      } else if (c == u'h' || c == u'H') {
        return false;
      } else if (c == u'a' || c == u'A') {
        return StartsWithNoCase(fPattern, pos, QLatin1StringView("am/pm")) ||
               StartsWithNoCase(fPattern, pos, QLatin1StringView("a/p")) ||
               StartsWithNoCase(fPattern, pos, QLatin1StringView("ampm"));
      }
    }
    return false;
  }

  // "am/pm" and "a/p" copy the half written in the pattern (keeping its case); "ampm" gives the
  // locale's texts; any other "a" is copied.
  void FormatAmPm() {
    const bool afternoon = fParts.Hour >= 12;
    if (StartsWithNoCase(fPattern, fPos, QLatin1StringView("am/pm"))) {
      fResult += fPattern.mid(fPos + (afternoon ? 3 : 0), 2);
      fPos += 5;
    } else if (StartsWithNoCase(fPattern, fPos, QLatin1StringView("a/p"))) {
      fResult += fPattern[fPos + (afternoon ? 2 : 0)];
      fPos += 3;
    } else if (StartsWithNoCase(fPattern, fPos, QLatin1StringView("ampm"))) {
      const QLocale locale;
      fResult += afternoon ? locale.pmText() : locale.amText();
      fPos += 4;
    } else {
      fResult += fPattern[fPos++];
    }
  }

  const TDateTimeParts fParts;
  const QDate fDate;
  const QTime fTime;
  QString fPattern;
  QString fResult;
  qsizetype fPos = 0;
};

// The part of a Qt time format without its time-zone code.
QString TimeFormatWithoutZone(const QString& iFormat) {
  QString result;
  bool quoted = false;
  for (const QChar c : iFormat) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    result += c;
  }
  return result.trimmed();
}

}  // namespace

QString LocaleDateFormat(bool iLong) {
  return QLocale().dateFormat(iLong ? QLocale::LongFormat : QLocale::ShortFormat);
}

QString LocaleTimeFormat(bool iLong) {
  return TimeFormatWithoutZone(QLocale().timeFormat(iLong ? QLocale::LongFormat : QLocale::ShortFormat));
}

QString LocaleTimePattern(bool iLong) {
  const QString format = LocaleTimeFormat(iLong);
  QString result;
  qsizetype pos = 0;
  while (pos < format.size()) {
    const QChar c = format[pos];
    if (c == u'\'') {
      // Qt's quoted text, '' a single quote: copied in double quotes.
      const qsizetype end = format.indexOf(u'\'', pos + 1);
      const QString text = end == pos + 1 ? QStringLiteral("'") : format.mid(pos + 1, end < 0 ? -1 : end - pos - 1);
      result += u'"' + text + u'"';
      pos = end < 0 ? format.size() : end + 1;
      continue;
    }
    qsizetype count = 1;
    while (pos + count < format.size() && format[pos + count] == c) ++count;
    const QChar lower = c.toLower();
    if (lower == u'h' || lower == u's' || lower == u'z')
      result += QString(count, lower);
    else if (c == u'm')
      result += QString(count, u'n');
    else if (lower == u'a' && pos + 1 < format.size() && format[pos + 1].toLower() == u'p') {
      result += QStringLiteral("ampm");
      count = 2;
    } else if (lower == u'a')
      result += QStringLiteral("ampm");
    else if (c.isLetter())
      result += u'"' + QString(count, c) + u'"';
    else
      result += QString(count, c);
    pos += count;
  }
  return result;
}

QString FormatDateTimeEx(const QString& iPattern, TDateTime iValue) {
  TDateTimeFormatter formatter(iValue);
  return formatter.Format(formatter.WithFractionCodes(iPattern));
}

QString FormatDateTimePlain(const QString& iPattern, TDateTime iValue) {
  return TDateTimeFormatter(iValue).Format(iPattern);
}

QString FormatDateTimeWithOffset(const QString& iPattern, TDateTime iValue) {
  static const QRegularExpression offsetPattern(QStringLiteral("^(.*)([+-])(\\d+)$"),
                                                QRegularExpression::DotMatchesEverythingOption);
  QString pattern = iPattern;
  TDateTime value = iValue;
  const QRegularExpressionMatch match = offsetPattern.match(iPattern);
  if (match.hasMatch()) {
    const double seconds = match.captured(3).toDouble();
    value += (match.captured(2) == u"+" ? seconds : -seconds) / kSecsPerDay;
    pattern = match.captured(1);
  }
  return FormatDateTimePlain(pattern, value);
}
