/*
 * Turns a system log event into one line of text, with time, category and message separated by
 * tabs, and appends it to a file. The message is cleaned on the way, so the line break added at
 * the end is the only one in the entry.
 */
#include "Classes/Logging/SystemLogFile.h"

#include "Classes/Base/AnsiText.h"

#include <QFile>

namespace {

QString SystemLogCategoryName(TLogCategory iCategory) {
  const TEnumTypeInfo& info = TEnum<TLogCategory>::Info();
  // A value outside the enum's range gets the caption of lcUnknown, so the caption array is never
  // read past its end.
  return iCategory >= 0 && iCategory < info.Count ? QString::fromLatin1(info.Captions[iCategory])
                                                  : QString::fromLatin1(info.Captions[lcUnknown]);
}

}  // namespace

QString SystemLogText(const QString& iText) {
  QString result;
  result.reserve(iText.size());
  for (qsizetype i = 0; i < iText.size(); ++i) {
    const char16_t c = iText[i].unicode();
    if (c == u'\r' || c == u'\n') {
      // A line break inside a message would start a line that readers take for a new entry.
      if (c == u'\r' && i + 1 < iText.size() && iText[i + 1] == u'\n') ++i;
      result += u' ';
    } else if (c == u'\t' || (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c != 0x2028 && c != 0x2029)) {
      result += QChar(c);
    } else {
      // Other control characters (terminal escapes, NUL, Unicode line separators) are shown, not
      // sent: a message may carry text a user typed.
      result += c < 0x100 ? QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'))
                          : QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
  }
  return result;
}

QString FormatSystemLogLine(TDateTime iTime, TLogCategory iCategory, const QString& iText) {
  return FormatSystemLogLineNamed(iTime, SystemLogCategoryName(iCategory), iText);
}

QString FormatSystemLogLineNamed(TDateTime iTime, const QString& iCategoryName, const QString& iText) {
  const TDateTimeParts parts = DecodeDateTime(iTime);
  // The last arg call fills %7 and %8 in one step, so a "%8" inside the category name isn't
  // replaced by the message.
  return QStringLiteral("%1-%2-%3 %4:%5:%6\t%7\t%8")
      .arg(parts.Year, 4, 10, QLatin1Char('0'))
      .arg(parts.Month, 2, 10, QLatin1Char('0'))
      .arg(parts.Day, 2, 10, QLatin1Char('0'))
      .arg(parts.Hour, 2, 10, QLatin1Char('0'))
      .arg(parts.Minute, 2, 10, QLatin1Char('0'))
      .arg(parts.Second, 2, 10, QLatin1Char('0'))
      .arg(iCategoryName, SystemLogText(iText));
}

bool AppendSystemLogLine(const QString& iFileName, TDateTime iTime, TLogCategory iCategory,
                         const QString& iText) {
  if (iFileName.isEmpty()) return false;
  QFile file(iFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  const QByteArray line = TextToAnsi(FormatSystemLogLine(iTime, iCategory, iText)) + "\r\n";
  // Compared in bytes after the conversion; a short or failed write (-1) gives false, as does a
  // failed flush.
  return file.write(line) == line.size() && file.flush();
}
