/*
 * Turns SIGTERM and SIGINT into bytes in a pipe, so that ordinary threads can handle them outside
 * the signal handler. The handlers are installed once, by whichever function needs them first. A
 * byte goes to a single reader: WaitForTerminationSignal, a TTerminationWatch and an event loop
 * using the descriptor would compete for it.
 */
#include "Classes/Instance/TerminationSignal.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/Translate.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The pipe that the handler writes the signal's number into: write() is one of the few calls a
// signal handler may make.
int gSignalPipe[2] = {-1, -1};

// The handler can interrupt code that is about to check errno, so the value is put back after the
// write.
extern "C" void WriteSignalToPipe(int iSignal) {
  const int savedErrno = errno;
  const unsigned char number = static_cast<unsigned char>(iSignal);
  [[maybe_unused]] const ssize_t written = write(gSignalPipe[1], &number, 1);
  errno = savedErrno;
}

void InstallHandlers() {
  // On failure the handlers are not installed and the descriptors stay -1, which callers test for.
  if (pipe2(gSignalPipe, O_CLOEXEC) != 0) return;
  struct sigaction action = {};
  action.sa_handler = WriteSignalToPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

void CatchTerminationSignals() {
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
}

int TerminationSignalDescriptor() {
  CatchTerminationSignals();
  return gSignalPipe[0];
}

int WaitForTerminationSignal() {
  CatchTerminationSignals();
  if (gSignalPipe[0] < 0) {
    // Without the pipe the signals keep their default action, which ends the process.
    for (;;) pause();
  }
  unsigned char number = 0;
  while (read(gSignalPipe[0], &number, 1) != 1)
    if (errno != EINTR) return SIGTERM;
  return number;
}

QString EndingOnSignalText(int iSignal) {
  return FormatText(Translate("Ending on signal %d (%s)"), {iSignal, QString::fromLocal8Bit(strsignal(iSignal))});
}

TTerminationWatch::TTerminationWatch(std::function<void()> iOnSignal) : fOnSignal(std::move(iOnSignal)) {
  const int signalDescriptor = TerminationSignalDescriptor();
  if (signalDescriptor < 0) return;
  fEnd = eventfd(0, EFD_CLOEXEC);
  // Without the event descriptor the thread could not be woken to end, so none is started.
  if (fEnd < 0) return;
  fThread = std::thread([this, signalDescriptor] { Watch(signalDescriptor); });
}

TTerminationWatch::~TTerminationWatch() {
  if (fThread.joinable()) {
    const std::uint64_t one = 1;
    while (write(fEnd, &one, sizeof(one)) < 0 && errno == EINTR) {
    }
    // The thread must be finished before fEnd is closed, as it still polls it. This also waits for
    // a running fOnSignal, which therefore must not wait for the destroying thread.
    fThread.join();
  }
  if (fEnd >= 0) close(fEnd);
}

void TTerminationWatch::Watch(int iSignalDescriptor) {
  SetCurrentThreadName(QStringLiteral("TerminationWatch"));
  pollfd watched[2] = {{iSignalDescriptor, POLLIN, 0}, {fEnd, POLLIN, 0}};
  for (;;) {
    if (poll(watched, 2, -1) < 0) {
      // SA_RESTART does not cover poll, so a signal handled on this thread ends up here.
      if (errno == EINTR) continue;
      return;
    }
    // The end is checked first; a signal arriving together with it stays unread in the pipe.
    if (watched[1].revents != 0) return;
    unsigned char number = 0;
    if (read(iSignalDescriptor, &number, 1) != 1) continue;
    std::fputs(qPrintable(EndingOnSignalText(number) + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
    fOnSignal();
    return;
  }
}
