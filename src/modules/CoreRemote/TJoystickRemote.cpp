/*
 * Posts a command when a joystick button goes down or up. DoActivate picks the device, opens it
 * and starts a thread with its own copies of interval and commands; the thread turns button events
 * into commands until DoDeactivate ends it. In the command table the first index is the button
 * from 0 and the second is 1 for down, 0 for up, while the config counts buttons from 1.
 */
#include "modules/CoreRemote/TJoystickRemote.h"

#include "modules/CoreRemote/JoystickDevices.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The Linux joystick event: time, value, type, number.
struct TJoystickEvent {
  std::uint32_t Time;
  std::int16_t Value;
  std::uint8_t Type;
  std::uint8_t Number;
};
// Events are read straight from the device into this struct, so its size must match the kernel's
// exactly.
static_assert(sizeof(TJoystickEvent) == 8);
constexpr std::uint8_t kButtonEvent = 0x01;
// A flag added to the event type: a button's state at opening arrives as 0x81, a later change as
// 0x01.
constexpr std::uint8_t kInitialEvent = 0x80;

}  // namespace

const TInstanceObjectClass& TJoystickRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TJoystickRemote, TBaseRemote>(
      QStringLiteral("TJoystickRemote"),
      {ClassIDAttribute(QStringLiteral("Joystick")), ClassDescriptionAttribute(QStringLiteral("Joystick/Gamepad")),
       PersistentFieldsAttribute(
           {PersistentString(&TJoystickRemote::fJoystickID, QStringLiteral("JoystickID")),
            PersistentInteger(&TJoystickRemote::fPollInterval, QStringLiteral("PollInterval"), 10)})});
  return info;
}

TJoystickRemote::TJoystickRemote(const Ref<IInstanceData>& iInstance) : TBaseRemote(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TJoystickRemote::~TJoystickRemote() {
  // Must be done here, while the members and this class's DoDeactivate still exist for the poll
  // thread's end.
  StopBeforeDestruction();
}

QString TJoystickRemote::GetGUID() {
  return ReadLocked(fJoystickID);
}

void TJoystickRemote::SetGUID(const QString& iValue) {
  SetField(fJoystickID, kRestartChanged, iValue);
}

TJoystickRemote::TCommands TJoystickRemote::GetCommands() {
  return ReadLocked(fCommands);
}

void TJoystickRemote::SetCommands(const TCommands& iValue) {
  SetField(fCommands, kRestartChanged, iValue);
}

void TJoystickRemote::DoActivate() {
  TBaseRemote::DoActivate();
  const std::vector<TJoystickDevice> devices = JoystickDevices(Instance()->GetConfig());
  QString path;
  // Without an ID the first device in the list is taken, so the choice depends on what the config
  // names and which devices are present.
  if (fJoystickID.isEmpty()) {
    if (devices.empty()) throw Exception(Translate("No joystick found"));
    path = devices.front().Path;
  } else {
    const QUuid id = QUuid::fromString(fJoystickID);
    if (id.isNull()) throw EConvertError(FormatText(Translate("'%s' is not a valid GUID value"), {fJoystickID}));
    // Compared as GUIDs and not as text, so upper or lower case makes no difference.
    for (const TJoystickDevice& device : devices)
      if (QUuid::fromString(device.ID) == id) path = device.Path;
    if (path.isEmpty()) throw Exception(FormatText(QStringLiteral("Create: %s"), {Translate("Device not found")}));
  }
  // Non-blocking, so that a read without a waiting event returns EAGAIN and the thread can still
  // notice that it should end.
  const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0)
    throw Exception(FormatText(QStringLiteral("Create: %s"), {QString::fromLocal8Bit(std::strerror(errno))}));
  // The thread gets copies, so it needs no lock for the settings. It also takes over the handle
  // and closes it when its loop ends.
  fPollThread = std::make_unique<TSimpleThread>(
      false, QStringLiteral("Joystick PollThread"),
      [this, handle, interval = fPollInterval, commands = fCommands] { PollThreadExecute(handle, interval, commands); });
}

void TJoystickRemote::DoDeactivate() {
  fPollThread.reset();
  TBaseRemote::DoDeactivate();
}

void TJoystickRemote::PollThreadExecute(int iHandle, int iInterval, const TCommands& iCommands) {
  TSimpleThread& self = *TSimpleThread::Current();
  while (!self.Terminated()) {
    pollfd waitFor{iHandle, POLLIN, 0};
    // The interval is only the longest wait between two looks at Terminated; an event wakes the
    // thread at once. At least 1 ms is used, because 0 would make the loop spin and a negative
    // value would wait without limit.
    if (::poll(&waitFor, 1, std::max(iInterval, 1)) <= 0) continue;
    TJoystickEvent event;
    const ssize_t got = ::read(iHandle, &event, sizeof event);
    if (got != ssize_t(sizeof event)) {
      // The device is gone or has no writer: wait for the end without spinning.
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) self.WaitForEvent(0xFFFFFFFF);
      continue;
    }
    // Axis events lack the button bit and are dropped.
    if (!(event.Type & kButtonEvent)) continue;
    // Initial events tell the state at opening: only held buttons differ from all released.
    if ((event.Type & kInitialEvent) && event.Value == 0) continue;
    // Button 2 held at opening arrives with Number 1 and Value 1 and posts iCommands[1][1], the
    // command stored as "Down2". Numbers beyond the table are ignored, which keeps the index in
    // range.
    if (event.Number < kButtonCount) PostRemoteCommand(iCommands[event.Number][event.Value ? 1 : 0]);
  }
  ::close(iHandle);
}

void TJoystickRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseRemote::SaveToConfigValues(oValues);
  for (int button = 1; button <= kButtonCount; ++button) {
    const auto& commands = fCommands[std::size_t(button - 1)];
    // Empty commands are not written; loading reads a missing value as empty again.
    if (!commands[1].isEmpty()) oValues->WriteString(QStringLiteral("Down%1").arg(button), commands[1]);
    if (!commands[0].isEmpty()) oValues->WriteString(QStringLiteral("Up%1").arg(button), commands[0]);
  }
}

void TJoystickRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseRemote::LoadFromConfigValues(iValues);
  for (int button = 1; button <= kButtonCount; ++button) {
    auto& commands = fCommands[std::size_t(button - 1)];
    // Every button is assigned, even when its value is missing, so no command from an earlier load
    // survives.
    commands[1] = iValues->ReadString(QStringLiteral("Down%1").arg(button));
    commands[0] = iValues->ReadString(QStringLiteral("Up%1").arg(button));
  }
}
