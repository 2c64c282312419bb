/*
 * Opens a MIDI device node and reads it on a dedicated thread until the device fails or the object
 * is destroyed. The thread sleeps in poll on two descriptors, the device and an eventfd, and
 * passes what it reads to the parser, which calls the handler on that same thread. The destructor
 * signals the eventfd, joins the thread and then closes both descriptors.
 */
#include "modules/MIDI/TMidiInputPort.h"

#include "Classes/Base/EOSError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/Translate.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// What one read takes at most; a controller sends a few bytes at a time.
constexpr int kReadChunk = 4096;

}  // namespace

TMidiInputPort::TMidiInputPort(const QString& iPath, TMidiStreamParser::TOnEvent iOnEvent)
    : fParser(std::move(iOnEvent)) {
  fFd = ::open(iPath.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fFd < 0) {
    // Saved first, because the calls that build the message may change errno.
    const int error = errno;
    throw EOSError(FormatText(Translate("Cannot open MIDI device %s: %s"),
                              {iPath, QString::fromLocal8Bit(std::strerror(error))}),
                   error);
  }
  fWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fWakeFd < 0) {
    // The destructor does not run when a constructor throws, so the device is closed by hand here;
    // errno is saved before that close can overwrite it.
    const int error = errno;
    ::close(fFd);
    RaiseOSError(error);
  }
  // Started last, since Run uses both descriptors and the parser at once.
  fReader = std::thread([this] { Run(); });
}

TMidiInputPort::~TMidiInputPort() {
  const std::uint64_t one = 1;
  (void)!::write(fWakeFd, &one, sizeof one);
  // The descriptors must stay open until the reader has ended. The handler must not destroy the
  // port, as the thread would then be joining itself.
  fReader.join();
  ::close(fWakeFd);
  ::close(fFd);
}

void TMidiInputPort::Run() {
  SetCurrentThreadName(QStringLiteral("MIDI input"));
  QByteArray buffer(kReadChunk, Qt::Uninitialized);
  for (;;) {
    pollfd fds[2] = {{fFd, POLLIN, 0}, {fWakeFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Tested before the device, so a steady flow of input cannot delay destruction.
    if (fds[1].revents) return;
    if (!fds[0].revents) continue;
    const ssize_t count = ::read(fFd, buffer.data(), buffer.size());
    if (count > 0) {
      fParser.Feed(buffer.left(count));
      continue;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // The device went away (a closed pseudo-terminal reads EIO, an unplugged one fails).
    return;
  }
}
