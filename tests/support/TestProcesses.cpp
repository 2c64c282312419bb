/*
 * Helpers for the child processes of tests: two prepare a QProcess before its start, the others
 * follow it while it runs, by its output or its end. They wait on the QProcess itself, which
 * notices new output and the process's end without an event loop.
 */
#include "support/TestProcesses.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <csignal>

#include <sys/prctl.h>

void EndWithTheTest(QProcess& ioProcess) {
  // The modifier runs in the child between fork and exec, and the setting outlasts the exec of an
  // ordinary program.
  ioProcess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

QString ReadOutputUntil(QProcess& ioProcess, const std::function<bool(const QString&)>& iDone) {
  QString output;
  const QDeadlineTimer deadline(60000);
  // iDone gets the whole text so far, not the latest piece, so a phrase that arrives in two reads
  // still matches. The 100 ms wait bounds how late the deadline is noticed.
  while (!iDone(output) && ioProcess.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    ioProcess.waitForReadyRead(100);
    output += QString::fromUtf8(ioProcess.readAll());
  }
  return output + QString::fromUtf8(ioProcess.readAll());
}

testing::AssertionResult EndsWithin(QProcess& ioProcess, int iWaitMs) {
  // waitForFinished() also returns false for a process that had already ended, hence the look at
  // the state.
  if (ioProcess.waitForFinished(iWaitMs) || ioProcess.state() == QProcess::NotRunning)
    return testing::AssertionSuccess();
  QProcess gdb;
  gdb.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(ioProcess.processId()),
                                     QStringLiteral("-batch"), QStringLiteral("-ex"),
                                     QStringLiteral("thread apply all bt")});
  // gdb must finish while the process still exists, so the backtraces are taken before the caller
  // can kill it.
  gdb.waitForFinished(60000);
  return testing::AssertionFailure() << ioProcess.program().toStdString() << " did not end within " << iWaitMs
                                     << " ms; its error output:\n"
                                     << ioProcess.readAllStandardError().toStdString() << "\nits threads:\n"
                                     << gdb.readAllStandardOutput().toStdString();
}

int RESTListeningPort(const QString& iOutput) {
  static const QRegularExpression listening(QStringLiteral("REST remote listening on HTTP port (\\d+)"));
  const QRegularExpressionMatch match = listening.match(iOutput);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

void UseTemporaryFolder(QProcess& ioProcess, const QString& iFolder) {
  QDir().mkpath(iFolder);
  // An empty environment here means that the child inherits the test's. Adding TMPDIR to an empty
  // one would start the program without PATH, HOME and the rest, so the system's is copied first.
  QProcessEnvironment environment = ioProcess.processEnvironment().isEmpty()
                                        ? QProcessEnvironment::systemEnvironment()
                                        : ioProcess.processEnvironment();
  environment.insert(QStringLiteral("TMPDIR"), iFolder);
  ioProcess.setProcessEnvironment(environment);
}
