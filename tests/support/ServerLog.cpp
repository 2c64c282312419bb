/*
 * Keeps a process-wide list of the open logs and prints the tail of each when a test fails. A log
 * enters the list in its constructor and leaves it in its destructor, while a listener added to
 * GoogleTest walks the list at a failed test's end. A log that goes earlier would be missed there,
 * so KeepAfterFailure reports it first. One mutex guards the list.
 */
#include "support/ServerLog.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <mutex>
#include <vector>

namespace {

// The logs open now; a failed test reports each of them when it ends.
struct TOpenLogs {
  std::mutex Mutex;
  std::vector<TServerLog*> Logs;
};

TOpenLogs& OpenLogs() {
  // Built before the first log's constructor ends, so even a log with static storage is destroyed
  // before the list it leaves.
  static TOpenLogs logs;
  return logs;
}

class TReportOnFailure : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& iTest) override {
    if (!iTest.result()->Failed()) return;
    std::lock_guard lock(OpenLogs().Mutex);
    // The mutex is held during the reports, so a state callback must not open or close a log.
    for (TServerLog* log : OpenLogs().Logs) log->Report();
  }
};

void ListenOnce() {
  static std::once_flag once;
  // GoogleTest owns the appended listener; a second one would print each log twice.
  std::call_once(once, [] { ::testing::UnitTest::GetInstance()->listeners().Append(new TReportOnFailure); });
}

}  // namespace

TServerLog::TServerLog(QString iName, QString iPath, std::function<QString()> iState)
    : fName(std::move(iName)), fPath(std::move(iPath)), fState(std::move(iState)) {
  ListenOnce();
  std::lock_guard lock(OpenLogs().Mutex);
  OpenLogs().Logs.push_back(this);
}

TServerLog::~TServerLog() {
  std::lock_guard lock(OpenLogs().Mutex);
  std::erase(OpenLogs().Logs, this);
}

bool TServerLog::KeepAfterFailure() {
  // A server of the test itself goes before the test ends: it reports now.
  if (::testing::Test::HasFailure() && !fKept) Report();
  // Stays true once reported, even if later tests pass.
  return fKept;
}

void TServerLog::Report() {
  fKept = true;
  std::cout << "--- " << fName.toStdString() << " ("
            << (fState ? fState() : QStringLiteral("?")).toStdString() << "), the end of its log "
            << fPath.toStdString() << " (kept):\n"
            << Tail(fPath).toStdString() << "\n--- end of " << fName.toStdString() << "'s log" << std::endl;
}

QString TServerLog::Tail(const QString& iPath, qint64 iBytes) {
  QFile file(iPath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const qint64 start = std::max<qint64>(0, file.size() - iBytes);
  file.seek(start);
  QByteArray text = file.readAll();
  // With 10000 bytes and a limit of 8192, reading starts at 1808, probably inside a line, so that
  // line is dropped. Without a newline, indexOf gives -1 and the whole text stays.
  if (start > 0) text = text.mid(text.indexOf('\n') + 1);
  return QString::fromLocal8Bit(text).trimmed();
}

QString ProcessState(const QProcess& iProcess) {
  if (iProcess.state() != QProcess::NotRunning) return QStringLiteral("running");
  // Asked before the exit status, which means nothing for a process that never ran.
  if (iProcess.error() == QProcess::FailedToStart) return QStringLiteral("did not start");
  if (iProcess.exitStatus() == QProcess::CrashExit) return QStringLiteral("ended by a signal");
  return QStringLiteral("ended with exit code %1").arg(iProcess.exitCode());
}
