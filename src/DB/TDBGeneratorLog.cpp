/*
 * Writes the generator's debug log, with the open file doubling as the on/off switch: for an empty
 * name the constructor opens nothing, and later Log calls return early. A failure to create or
 * write the file raises instead of losing lines silently.
 */
#include "DB/TDBGeneratorLog.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/EFileError.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"

TDBGeneratorLog::TDBGeneratorLog(const QString& iFilename) {
  if (!iFilename.isEmpty()) {
    fFile.setFileName(iFilename);
    if (!fFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw EFileError(FormatText(Translate("Cannot create file \"%s\". %s"), {iFilename, fFile.errorString()}));
  }
  // Taken after the file is open, so creating it does not count in the elapsed milliseconds.
  fStartTicks = Clock().Ticks();
}

void TDBGeneratorLog::Log(const QString& iText) {
  if (!Enabled()) return;
  const QByteArray line =
      (FormatText(QStringLiteral("%.06d  %s"), {Clock().Ticks() - fStartTicks, iText}) + QStringLiteral("\r\n")).toUtf8();
  // Each line goes out at once, so that the log of a generator that hangs or crashes is complete.
  if (fFile.write(line) != line.size() || !fFile.flush())
    throw EFileError(FormatText(Translate("Error writing file \"%s\": %s"), {fFile.fileName(), fFile.errorString()}));
}

QString TDBGeneratorLog::FormatDate(TDateTime iValue) {
  // 0 stands for no date and would otherwise be shown as a calendar day.
  if (iValue == 0) return QStringLiteral("never");
  return FormatDateTimeEx(QStringLiteral("ddddd tt"), iValue);
}
