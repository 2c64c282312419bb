#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Instance/ISystemLog.h"

#include <mutex>

// The system log as plain lines on the standard error output:
// "yyyy-mm-dd hh:nn:ss<TAB>category caption<TAB>text". Lines of several threads never mix.
class TStderrSystemLog : public TInterfacedObject, public ISystemLog {
public:
  void SystemLog(TLogCategory iCategory, const QString& iText) override;

  // The line as written, without its line end.
  static QString FormatLine(TDateTime iTime, TLogCategory iCategory, const QString& iText);

private:
  std::mutex fMutex;
};
