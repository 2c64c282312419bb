#pragma once

#include "support/VirtualDisplay.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// A helper program of the tests on the virtual display (the tests' tray, the drag source) that tells
// what happened as lines "<word> <value>" on its standard output; it ends with the test.
class TReportingTool {
public:
  TReportingTool(const TVirtualDisplay& iDisplay, const QString& iProgram, const QStringList& iArguments = {});
  // The value of the next report with this word; reports of other words before it are passed over.
  // Empty, with a test failure that tells the tool's errors, when none came within iWaitMs or the tool
  // ended.
  QString Next(const QString& iWord, int iWaitMs);

private:
  QProcess fProcess;
};
