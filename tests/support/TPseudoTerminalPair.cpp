/*
 * Runs socat as a child process that joins two pseudo-terminals, and reads bytes from an end with
 * a time limit. A TReader opens its link only once, at construction, so Start() must have
 * succeeded before. The destructor stops socat and with it the connection.
 */
#include "support/TPseudoTerminalPair.h"

#include "support/TestProcesses.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

TPseudoTerminalPair::~TPseudoTerminalPair() {
  if (fSocat.state() == QProcess::NotRunning) return;
  fSocat.terminate();
  fSocat.waitForFinished(5000);
}

QString TPseudoTerminalPair::Start(const QString& iLinkA, const QString& iLinkB) {
  fSocat.setProgram(QStringLiteral("socat"));
  fSocat.setArguments({"pty,raw,echo=0,link=" + iLinkA, "pty,raw,echo=0,link=" + iLinkB});
  EndWithTheTest(fSocat);
  fSocat.start();
  if (!fSocat.waitForStarted(5000)) return QStringLiteral("socat is missing");
  // socat makes the links once both terminals exist.
  const QDeadlineTimer deadline(5000);
  while (!(QFileInfo::exists(iLinkA) && QFileInfo::exists(iLinkB))) {
    if (deadline.hasExpired()) return QStringLiteral("socat made no terminals");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

// O_NOCTTY keeps the terminal from becoming the test's controlling terminal; O_NONBLOCK leaves the
// waiting to poll() in Read().
TPseudoTerminalPair::TReader::TReader(const QString& iLink)
    : fFd(::open(iLink.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK)) {}

TPseudoTerminalPair::TReader::~TReader() {
  if (fFd >= 0) ::close(fFd);
}

QByteArray TPseudoTerminalPair::TReader::Read(int iCount, int iTimeoutMs) {
  QByteArray result;
  if (fFd < 0) return result;
  const QDeadlineTimer deadline(iTimeoutMs);
  // The body runs once even with a timeout of 0. A read takes whatever is there, so with iCount 4
  // and 10 bytes waiting the result has 10.
  do {
    pollfd ready{fFd, POLLIN, 0};
    // Here continue jumps to the loop's condition, so the deadline still ends the loop.
    if (::poll(&ready, 1, int(std::max<qint64>(0, deadline.remainingTime()))) <= 0) continue;
    char buffer[256];
    const ssize_t count = ::read(fFd, buffer, sizeof buffer);
    if (count > 0) result.append(buffer, count);
  } while (result.size() < iCount && !deadline.hasExpired());
  return result;
}
