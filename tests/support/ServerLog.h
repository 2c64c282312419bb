#pragma once

#include <QString>

#include <functional>

// The log of a server a test runs (database, streaming or sound server). When a test fails while the
// log is open, the log's last lines and the server's state go into that test's output, and the
// server's owner leaves its folder in place for a look after the run, instead of deleting the only
// evidence of what the server went through.
class TServerLog {
public:
  // iState describes the server's process when a failure is reported ("running", "ended with exit
  // code 1"...); see ProcessState.
  TServerLog(QString iName, QString iPath, std::function<QString()> iState = {});
  ~TServerLog();
  TServerLog(const TServerLog&) = delete;
  TServerLog& operator=(const TServerLog&) = delete;

  // Called by the owner as the server goes, before its folder: reports when the running test has
  // failed; whether a failure was reported with this log, and so the folder is to stay.
  bool KeepAfterFailure();
  // Writes the server's state and the log's tail into the test's output.
  void Report();

  // The last lines of a file (at most iBytes, from a line's start), empty when it cannot be read.
  static QString Tail(const QString& iPath, qint64 iBytes = 8192);

private:
  const QString fName;
  const QString fPath;
  const std::function<QString()> fState;
  bool fKept = false;
};

class QProcess;

// A process's state in words: "running", "ended with exit code N", "killed by signal N"...
QString ProcessState(const QProcess& iProcess);
