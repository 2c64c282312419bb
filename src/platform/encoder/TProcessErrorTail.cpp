#include "platform/encoder/TProcessErrorTail.h"

#include "Classes/Base/OSUtils.h"

#include <QStringList>

#include <algorithm>
#include <chrono>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

// What is kept of the output while it is read, and what the message shows of its end.
constexpr qsizetype kKeptBytes = 4096;
constexpr qsizetype kShownCharacters = 300;
constexpr int kShownLines = 3;
// How often the thread looks whether it is to end while the program says nothing.
constexpr int kStopCheckMilliseconds = 100;

}  // namespace

TProcessErrorTail::TProcessErrorTail(int iDescriptor)
    : fDescriptor(iDescriptor), fThread([this] { Run(); }) {}

TProcessErrorTail::~TProcessErrorTail() {
  fStopping.store(true);
  if (fThread.joinable()) fThread.join();
  ::close(fDescriptor);
}

void TProcessErrorTail::Run() {
  SetCurrentThreadName(QStringLiteral("EncoderErrors"));
  char buffer[1024];
  while (!fStopping.load()) {
    pollfd readable{fDescriptor, POLLIN, 0};
    const int ready = ::poll(&readable, 1, kStopCheckMilliseconds);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    const ssize_t count = ready < 0 ? -1 : ::read(fDescriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    std::lock_guard lock(fMutex);
    fTail.append(buffer, count);
    if (fTail.size() > kKeptBytes) fTail.remove(0, fTail.size() - kKeptBytes);
  }
  {
    std::lock_guard lock(fMutex);
    fEnded = true;
  }
  fClosed.notify_all();
}

QString TProcessErrorTail::Text(int iWaitMilliseconds) {
  std::unique_lock lock(fMutex);
  fClosed.wait_for(lock, std::chrono::milliseconds(iWaitMilliseconds), [this] { return fEnded; });
  QStringList lines;
  for (const QByteArray& line : fTail.split('\n')) {
    // Binary output and terminal controls say nothing in a log line.
    QString text = QString::fromLocal8Bit(line);
    text.removeIf([](QChar iChar) { return iChar.category() == QChar::Other_Control; });
    text = text.trimmed();
    if (!text.isEmpty()) lines.append(text);
  }
  QString result = lines.mid(std::max<qsizetype>(0, lines.size() - kShownLines)).join(u' ');
  if (result.size() > kShownCharacters) result = result.right(kShownCharacters);
  return result;
}
