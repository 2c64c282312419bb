/*
 * Lists joysticks, first those named in the configuration and then the js* nodes of the device
 * folder, and gives each an ID computed from its name and path. Driver names and button counts
 * come from brief, non-blocking opens; a failure there falls back to the file name or to 256
 * buttons instead of raising.
 */
#include "modules/CoreRemote/JoystickDevices.h"

#include "Classes/Config/IConfiguration.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cstdint>
#include <mutex>

#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The namespace of the joystick IDs (a fixed, arbitrary UUID).
const QUuid kJoystickNamespace(QStringLiteral("{9A3F5C2E-6B1D-4E87-A0C4-3D5E7F9B1C26}"));

TJoystickDevice MakeDevice(const QString& iName, const QString& iPath) {
  // The same name and path give the same ID on each run, so a stored ID finds its device again; a
  // changed path gives another ID.
  const QUuid id = QUuid::createUuidV5(kJoystickNamespace, iName + QLatin1Char('\n') + iPath);
  return {id.toString(QUuid::WithBraces).toUpper(), iName, iPath};
}

QString DriverName(const QString& iPath) {
  const int handle = ::open(QFile::encodeName(iPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) return QDir(iPath).dirName();
  // The driver is offered one byte less than the buffer, so a name of full length still ends in a
  // zero.
  char name[128] = {};
  const bool named = ::ioctl(handle, JSIOCGNAME(sizeof name - 1), name) >= 0;
  ::close(handle);
  return named ? QString::fromLocal8Bit(name) : QDir(iPath).dirName();
}

std::mutex gFolderMutex;
QString gFolder = QStringLiteral("/dev/input");

}  // namespace

int JoystickButtonCount(const QString& iPath) {
  constexpr int kUnknown = 256;
  const int handle = ::open(QFile::encodeName(iPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) return kUnknown;
  std::uint8_t count = 0;
  const bool told = ::ioctl(handle, JSIOCGBUTTONS, &count) >= 0;
  ::close(handle);
  return told ? int(count) : kUnknown;
}

QString JoystickDeviceFolder() {
  std::lock_guard lock(gFolderMutex);
  return gFolder;
}

void SetJoystickDeviceFolder(const QString& iFolder) {
  std::lock_guard lock(gFolderMutex);
  gFolder = iFolder;
}

std::vector<TJoystickDevice> JoystickDevices(const Ref<IConfiguration>& iConfig) {
  std::vector<TJoystickDevice> result;
  // Numbering must have no gap: with Device0 and Device2 but no Device1, only Device0 is read. A
  // null configuration skips the loop.
  for (int n = 0; iConfig; ++n) {
    const QString section = QStringLiteral("Device%1").arg(n);
    const QString path = iConfig->ReadString(QStringLiteral("joystick"), section, QStringLiteral("Device"), {});
    if (path.isEmpty()) break;
    result.push_back(
        MakeDevice(iConfig->ReadString(QStringLiteral("joystick"), section, QStringLiteral("Name"), path), path));
  }
  const QDir input(JoystickDeviceFolder());
  // QDir::System is what lets device nodes into the list; sorted by name, js10 comes before js2.
  for (const QString& name : input.entryList({QStringLiteral("js*")}, QDir::System | QDir::Files, QDir::Name)) {
    const QString path = input.filePath(name);
    result.push_back(MakeDevice(DriverName(path), path));
  }
  return result;
}
