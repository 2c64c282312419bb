#include "Classes/Logging/SystemLogFile.h"

#include "Classes/Base/AnsiText.h"

#include <QFile>

namespace {

QString SystemLogCategoryName(TLogCategory iCategory) {
  const TEnumTypeInfo& info = TEnum<TLogCategory>::Info();
  return iCategory >= 0 && iCategory < info.Count ? QString::fromLatin1(info.Captions[iCategory])
                                                  : QString::fromLatin1(info.Captions[lcUnknown]);
}

// A line break inside a message would start a line that readers take for a new entry.
QString SingleLineText(QString iText) {
  iText.replace(QLatin1String("\r\n"), QLatin1String(" "));
  iText.replace(QLatin1Char('\r'), QLatin1Char(' '));
  iText.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return iText;
}

}  // namespace

QString FormatSystemLogLine(TDateTime iTime, TLogCategory iCategory, const QString& iText) {
  const TDateTimeParts parts = DecodeDateTime(iTime);
  return QStringLiteral("%1-%2-%3 %4:%5:%6\t%7\t%8")
      .arg(parts.Year, 4, 10, QLatin1Char('0'))
      .arg(parts.Month, 2, 10, QLatin1Char('0'))
      .arg(parts.Day, 2, 10, QLatin1Char('0'))
      .arg(parts.Hour, 2, 10, QLatin1Char('0'))
      .arg(parts.Minute, 2, 10, QLatin1Char('0'))
      .arg(parts.Second, 2, 10, QLatin1Char('0'))
      .arg(SystemLogCategoryName(iCategory), SingleLineText(iText));
}

bool AppendSystemLogLine(const QString& iFileName, TDateTime iTime, TLogCategory iCategory,
                         const QString& iText) {
  if (iFileName.isEmpty()) return false;
  QFile file(iFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  const QByteArray line = TextToAnsi(FormatSystemLogLine(iTime, iCategory, iText)) + "\r\n";
  return file.write(line) == line.size() && file.flush();
}
