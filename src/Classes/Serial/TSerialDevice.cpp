/*
 * Runs one serial port through the POSIX terminal calls. Open locks and configures the device and
 * then starts a reader thread; Close wakes that thread through an event descriptor, waits for it
 * and closes both descriptors. The thread reports only a byte count, and the bytes leave the
 * driver when Read is called. Access to fFd, fSettings and fDTR goes through fMutex, while the
 * thread polls its own copies of the descriptors without the lock.
 */
#include "Classes/Serial/TSerialDevice.h"

#include "Classes/Serial/ESerialPortError.h"
#include "Classes/Serial/SerialTermios.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A blocked write (handshake held off, DSR missing) gives up after this long without progress.
constexpr int kSerialWriteTimeoutMs = 5000;
// How often the reader looks again at a device whose other end hung up.
constexpr int kSerialHangupPauseMs = 100;
constexpr int kSerialPollMs = 1000;

[[noreturn]] void RaiseSerialError(const QString& iPath, const char* iWhat, int iErrorCode) {
  throw ESerialPortError(
      FormatText(Translate("%s %s: %s"),
                 {QString::fromLatin1(iWhat), iPath, QString::fromLocal8Bit(std::strerror(iErrorCode))}));
}

// Devices without modem lines (pseudo-terminals, some USB adapters) refuse the line ioctls.
bool HasNoModemLines(int iErrorCode) { return iErrorCode == ENOTTY || iErrorCode == EINVAL || iErrorCode == ENOTSUP; }

}  // namespace

TSerialDevice::TSerialDevice(QString iName, QString iPath, TSerialSettings iSettings, TDataAvailable iOnDataAvailable)
    : fName(std::move(iName)), fPath(std::move(iPath)), fOnDataAvailable(std::move(iOnDataAvailable)),
      fSettings(iSettings) {}

TSerialDevice::~TSerialDevice() { Close(); }

bool TSerialDevice::Exists(const QString& iPath) {
  const QFileInfo info(iPath);
  if (!info.exists()) return false;
  // Every ttyS node exists whether or not a UART answers; sysfs says type 0 for a missing chip.
  static const QRegularExpression uart(QStringLiteral("^ttyS\\d+$"));
  // Links are resolved first, so a link to ttyS4 is judged by the UART behind it; a node such as
  // ttyUSB0 does not match and only has to exist.
  const QString node = QFileInfo(info.canonicalFilePath()).fileName();
  if (!uart.match(node).hasMatch()) return true;
  QFile type(QStringLiteral("/sys/class/tty/%1/type").arg(node));
  return type.open(QIODevice::ReadOnly) && type.readAll().trimmed() != "0";
}

bool TSerialDevice::IsOpen() {
  std::lock_guard lock(fMutex);
  return fFd >= 0;
}

void TSerialDevice::Open() {
  std::lock_guard lock(fMutex);
  if (fFd >= 0) return;
  const QByteArray path = QFile::encodeName(fPath);
  // O_NONBLOCK keeps the open from waiting for a carrier and makes later reads and writes return
  // at once; O_NOCTTY keeps the port from becoming the controlling terminal.
  const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) RaiseSerialError(fPath, "Cannot open", errno);
  // Advisory lock rather than TIOCEXCL, which does not stop the super-user.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
      throw ESerialPortError(FormatText(Translate("Serial port in use: %s"), {fPath}));
    RaiseSerialError(fPath, "Cannot lock", error);
  }
  // Set before the steps below, since they work on fFd; if one throws, CloseLocked undoes it.
  fFd = fd;
  try {
    ApplySettings();
    ApplyDTR();
    fWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fWakeFd < 0) RaiseSerialError(fPath, "Cannot open", errno);
  } catch (...) {
    CloseLocked();
    throw;
  }
  // Cleared before the thread starts: an earlier Close leaves it true, and the loop would end at
  // once.
  fStopping.store(false, std::memory_order_release);
  fReader = std::thread([this, fd, wakeFd = fWakeFd] { ReaderLoop(fd, wakeFd); });
}

// Taking fReader out under the lock lets the join happen outside it. When called from the data
// callback, this runs on the reader thread, which cannot join itself and is detached instead.
void TSerialDevice::Close() {
  std::thread reader;
  {
    std::lock_guard lock(fMutex);
    if (fFd < 0) return;
    fStopping.store(true, std::memory_order_release);
    const std::uint64_t one = 1;
    // Ends the reader's poll early. The counter is not read back, so the descriptor stays readable
    // and a later poll does not block either.
    [[maybe_unused]] const ssize_t written = ::write(fWakeFd, &one, sizeof one);
    reader = std::move(fReader);
  }
  // Joined without the lock: a report in progress reads through it.
  if (reader.joinable() && reader.get_id() != std::this_thread::get_id()) reader.join();
  else if (reader.joinable()) reader.detach();
  std::lock_guard lock(fMutex);
  CloseLocked();
}

// The caller holds fMutex. The -1 values make a repeated call do nothing.
void TSerialDevice::CloseLocked() {
  if (fWakeFd >= 0) ::close(fWakeFd);
  if (fFd >= 0) ::close(fFd);
  fWakeFd = fFd = -1;
}

TSerialSettings TSerialDevice::Settings() {
  std::lock_guard lock(fMutex);
  return fSettings;
}

void TSerialDevice::SetSettings(const TSerialSettings& iSettings) {
  std::lock_guard lock(fMutex);
  const TSerialSettings previous = fSettings;
  // ApplySettings reads fSettings, so the new values go in first and the old ones return if it
  // throws. On a closed port they wait for the next Open.
  fSettings = iSettings;
  if (fFd < 0) return;
  try {
    ApplySettings();
  } catch (...) {
    fSettings = previous;
    throw;
  }
}

void TSerialDevice::ApplySettings() {
  termios tty{};
  if (::tcgetattr(fFd, &tty) != 0) RaiseSerialError(fPath, "Cannot configure", errno);
  FillSerialTermios(fSettings, tty);
  if (::tcsetattr(fFd, TCSANOW, &tty) != 0) RaiseSerialError(fPath, "Cannot configure", errno);
}

void TSerialDevice::SetDTR(bool iValue) {
  std::lock_guard lock(fMutex);
  fDTR = iValue;
  if (fFd >= 0) ApplyDTR();
}

void TSerialDevice::ApplyDTR() {
  // "UseDTR" signals readiness to receive on DTR for as long as the port is open.
  int bits = TIOCM_DTR;
  // Either flag raises the line: with UseDTR on, SetDTR(false) leaves DTR set.
  if (::ioctl(fFd, fDTR || fSettings.UseDTR ? TIOCMBIS : TIOCMBIC, &bits) != 0 && !HasNoModemLines(errno))
    RaiseSerialError(fPath, "Cannot set DTR on", errno);
}

// Looks every 10 ms for about 5 seconds. Write calls it with fMutex held, so other locking calls
// wait meanwhile. A device without modem lines counts as ready.
void TSerialDevice::WaitForDSR() {
  for (int waited = 0;; waited += 10) {
    int bits = 0;
    if (::ioctl(fFd, TIOCMGET, &bits) != 0) {
      if (HasNoModemLines(errno)) return;
      RaiseSerialError(fPath, "Cannot read the lines of", errno);
    }
    if (bits & TIOCM_DSR) return;
    if (waited >= kSerialWriteTimeoutMs)
      throw ESerialPortError(FormatText(Translate("No DSR on %s"), {fPath}));
    ::poll(nullptr, 0, 10);
  }
}

void TSerialDevice::Write(const QByteArray& iBytes) {
  std::lock_guard lock(fMutex);
  if (fFd < 0) throw ESerialPortError(FormatText(Translate("Serial port not open: %s"), {fName}));
  if (fSettings.RequireDSR) WaitForDSR();
  qsizetype done = 0;
  while (done < iBytes.size()) {
    const ssize_t written = ::write(fFd, iBytes.constData() + done, static_cast<size_t>(iBytes.size() - done));
    if (written > 0) {
      done += written;
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) RaiseSerialError(fPath, "Cannot write to", errno);
    // The driver's buffer is full or a signal interrupted the write. The limit applies to each
    // wait, so a long transfer may take more than 5 seconds while bytes keep moving.
    pollfd ready{fFd, POLLOUT, 0};
    if (::poll(&ready, 1, kSerialWriteTimeoutMs) == 0)
      throw ESerialPortError(FormatText(Translate("Write time-out on %s"), {fPath}));
  }
}

QByteArray TSerialDevice::Read(int iCount) {
  std::lock_guard lock(fMutex);
  QByteArray result;
  if (fFd < 0 || iCount <= 0) return result;
  result.resize(iCount);
  const ssize_t count = ::read(fFd, result.data(), static_cast<size_t>(iCount));
  result.resize(count > 0 ? count : 0);
  return result;
}

void TSerialDevice::ReaderLoop(int iFd, int iWakeFd) {
  SetCurrentThreadName(QStringLiteral("SerialPort %1").arg(fName));
  SetCurrentThreadPriority(tpLower);
  bool hungUp = false;
  while (!Stopping()) {
    // The wake descriptor comes first so that a count of 1 leaves the device out during a hang-up
    // pause. Unread bytes keep the device readable and are reported again on the next pass.
    pollfd fds[2] = {{iWakeFd, POLLIN, 0}, {iFd, POLLIN, 0}};
    // After a hang-up the device reports it on every poll; look at it again only now and then.
    const int polled = ::poll(fds, hungUp ? 1 : 2, hungUp ? kSerialHangupPauseMs : kSerialPollMs);
    if (Stopping()) break;
    // A pause that runs out clears hungUp, so the next pass polls the device again.
    if (polled <= 0) {
      hungUp = false;
      continue;
    }
    int available = 0;
    if (::ioctl(iFd, FIONREAD, &available) != 0) available = 0;
    hungUp = available == 0 && (fds[1].revents & (POLLHUP | POLLERR));
    if (available > 0) fOnDataAvailable(available);
  }
}
