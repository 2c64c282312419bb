/*
 * Starts a helper program on the virtual display and turns its output lines into reports that a
 * test waits for in turn. Next() consumes the lines it reads, so a report it passed over is gone
 * for later calls.
 */
#include "support/TReportingTool.h"

#include "support/TestProcesses.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>

TReportingTool::TReportingTool(const TVirtualDisplay& iDisplay, const QString& iProgram, const QStringList& iArguments) {
  fProcess.setProcessEnvironment(iDisplay.Environment());
  EndWithTheTest(fProcess);
  fProcess.start(iProgram, iArguments);
  EXPECT_TRUE(fProcess.waitForStarted(30000)) << iProgram.toStdString() << ": " << fProcess.errorString().toStdString();
}

QString TReportingTool::Next(const QString& iWord, int iWaitMs) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    // Buffered lines come before the state check: a report printed just before the tool ended is
    // still found.
    while (fProcess.canReadLine()) {
      const QString line = QString::fromLocal8Bit(fProcess.readLine()).trimmed();
      // With iWord "drop", the line "drop 3 4" gives "3 4".
      if (line.section(u' ', 0, 0) == iWord) return line.section(u' ', 1);
    }
    const qint64 left = iWaitMs - timer.elapsed();
    if (left <= 0 || fProcess.state() != QProcess::Running) break;
    fProcess.waitForReadyRead(int(std::max<qint64>(1, left)));
  }
  ADD_FAILURE() << fProcess.program().toStdString() << " did not report " << iWord.toStdString() << ": "
                << fProcess.readAllStandardError().toStdString();
  return {};
}
