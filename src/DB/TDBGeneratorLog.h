#pragma once

#include "Classes/Base/FormatText.h"
#include "Classes/Base/TDateTime.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <initializer_list>

// The playlist generator's debug log: one line per call, the milliseconds since the log began
// (at least six digits, zero-filled), two blanks and the text, UTF-8 with CR LF. Without a file
// name nothing is opened and nothing formatted. Used by one thread.
class TDBGeneratorLog {
public:
  // Creates or truncates the file; raises EFileError when it cannot be written.
  explicit TDBGeneratorLog(const QString& iFilename);
  TDBGeneratorLog(const TDBGeneratorLog&) = delete;
  TDBGeneratorLog& operator=(const TDBGeneratorLog&) = delete;

  bool Enabled() const { return fFile.isOpen(); }
  // Raises EFileError when the line cannot be written in full.
  void Log(const QString& iText);
  void LogFmt(const QString& iFormat, std::initializer_list<TFormatArgument> iArguments) {
    if (Enabled()) Log(FormatText(iFormat, iArguments));
  }
  // A date as the log shows it: short date and long time, "never" for 0.
  static QString FormatDate(TDateTime iValue);

private:
  QFile fFile;
  std::int64_t fStartTicks = 0;
};
