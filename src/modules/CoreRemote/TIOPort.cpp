/*
 * Reads and writes single bytes of the port device, with the port number as the file offset. Each
 * access opens the device anew and closes it at its end, so a path set by SetDevicePath also takes
 * effect for existing TIOPort objects.
 */
#include "modules/CoreRemote/TIOPort.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::mutex& PathMutex() {
  static std::mutex mutex;
  return mutex;
}

QString& Path() {
  static QString path = QStringLiteral("/dev/port");
  return path;
}

QString SystemError() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

// The port device, open for one access.
class TPortDevice {
public:
  explicit TPortDevice(int iFlags) {
    const QString path = TIOPort::DevicePath();
    fHandle = ::open(QFile::encodeName(path).constData(), iFlags | O_CLOEXEC);
    // Throwing from the constructor means the destructor does not run, so close never gets a
    // negative handle.
    if (fHandle < 0) throw Exception(FormatText(Translate("Error opening %s: %s"), {path, SystemError()}));
  }
  ~TPortDevice() { ::close(fHandle); }
  TPortDevice(const TPortDevice&) = delete;
  TPortDevice& operator=(const TPortDevice&) = delete;
  int Handle() const { return fHandle; }

private:
  int fHandle = -1;
};

}  // namespace

QString TIOPort::DevicePath() {
  std::lock_guard lock(PathMutex());
  return Path();
}

void TIOPort::SetDevicePath(const QString& iPath) {
  std::lock_guard lock(PathMutex());
  Path() = iPath;
}

std::uint8_t TIOPort::Read() {
  const TPortDevice device(O_RDONLY);
  std::uint8_t value = 0;
  // Port 0x378 is the byte at offset 888, and an error message names it as 888. Reading no byte,
  // as past the end of a plain file, is an error too.
  if (::pread(device.Handle(), &value, 1, off_t(fPort)) != 1)
    throw Exception(FormatText(Translate("Error reading port %d: %s"), {int(fPort), SystemError()}));
  return value;
}

void TIOPort::Write(std::uint8_t iValue) {
  const TPortDevice device(O_WRONLY);
  if (::pwrite(device.Handle(), &iValue, 1, off_t(fPort)) != 1)
    throw Exception(FormatText(Translate("Error writing port %d: %s"), {int(fPort), SystemError()}));
}
