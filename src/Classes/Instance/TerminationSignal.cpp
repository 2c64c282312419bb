#include "Classes/Instance/TerminationSignal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

// The pipe that the handler writes the signal's number into: write() is one of the few calls a
// signal handler may make.
int gSignalPipe[2] = {-1, -1};

extern "C" void WriteSignalToPipe(int iSignal) {
  const int savedErrno = errno;
  const unsigned char number = static_cast<unsigned char>(iSignal);
  [[maybe_unused]] const ssize_t written = write(gSignalPipe[1], &number, 1);
  errno = savedErrno;
}

void InstallHandlers() {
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

int TerminationSignalDescriptor() {
  CatchTerminationSignals();
  return gSignalPipe[0];
}
