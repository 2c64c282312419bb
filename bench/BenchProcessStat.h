#pragma once

// The processor time of other processes (the program a benchmark starts, its encoders), read from
// /proc/<pid>/stat while they run: the benchmark cannot wait for them as getrusage would need.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <unistd.h>

// The fields of /proc/<pid>/stat after the command's name in parentheses (which may hold spaces),
// the state first and the parent's pid second; empty when the process is gone.
inline QList<QByteArray> ProcessStatFields(qint64 iProcessID) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(iProcessID));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = stat.readAll();
  return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

// Processor seconds a running process has used so far: user and system time of every thread, with
// iWithWaitedChildren also those of the ended children it has waited for; 0 when it is gone.
inline double ProcessStatSeconds(qint64 iProcessID, bool iWithWaitedChildren = false) {
  // utime, stime, cutime and cstime: the 14th to 17th fields of the whole line.
  constexpr int kFirstTimeField = 11;
  const int count = iWithWaitedChildren ? 4 : 2;
  const QList<QByteArray> fields = ProcessStatFields(iProcessID);
  if (fields.size() < kFirstTimeField + count) return 0;
  long long ticks = 0;
  for (int i = kFirstTimeField; i < kFirstTimeField + count; ++i) ticks += fields[i].toLongLong();
  return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// The resident memory of the process (VmRSS), in MB.
inline double ResidentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}
