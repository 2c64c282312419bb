/*
 * Formats each log entry with the current time and writes it to the error output at once.
 */
#include "Classes/Instance/TStderrSystemLog.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"

#include <cstdio>

QString TStderrSystemLog::FormatLine(TDateTime iTime, TLogCategory iCategory, const QString& iText) {
  return QStringLiteral("%1\t%2\t%3")
      .arg(FormatDateTimeEx(QStringLiteral("yyyy-mm-dd hh:nn:ss"), iTime), TEnum<TLogCategory>::ToCaption(iCategory),
           iText);
}

void TStderrSystemLog::SystemLog(TLogCategory iCategory, const QString& iText) {
  // The line is built before the mutex is taken, so threads wait for each other only during the
  // write and flush.
  const QByteArray line = (FormatLine(Clock().Now(), iCategory, iText) + QLatin1Char('\n')).toUtf8();
  std::lock_guard lock(fMutex);
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
  std::fflush(stderr);
}
