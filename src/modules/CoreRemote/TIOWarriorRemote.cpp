/*
 * Turns level changes on the pins of an IO-Warrior board into remote commands and lets scripts
 * read and drive the pins. DoActivate finds the board by serial number, copies the commands by pin
 * and starts the reports; DataReceived compares each report with fLevels and posts the commands of
 * changed pins. SetPort changes the same levels and writes them to the board. fLevelsMutex guards
 * what script threads and the report thread share, and must not be held while the device is
 * destroyed.
 */
#include "modules/CoreRemote/TIOWarriorRemote.h"

#include "modules/CoreRemote/IOWarriorDevices.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Serialization/PersistentFields.h"

#include <algorithm>
#include <utility>

namespace {

QString DeviceNotFound() {
  return Translate("IOWarrior device not found.");
}

// The lists may be shorter than the number of pins, as they are before any config is loaded; the
// pins beyond their end have no command.
QString PinCommand(const Ref<IStrings>& iList, int iPin) {
  return iPin < iList->GetCount() ? iList->GetItem(iPin) : QString();
}

}  // namespace

const TInstanceObjectClass& TIOWarriorRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TIOWarriorRemote, TBaseRemote>(
      QStringLiteral("TIOWarriorRemote"),
      {ClassIDAttribute(QStringLiteral("IOWarrior")), ClassDescriptionAttribute(QStringLiteral("IO-Warrior")),
       PersistentFieldsAttribute(
           {PersistentString(&TIOWarriorRemote::fSerial, QStringLiteral("Serial")),
            PersistentOnOff(&TIOWarriorRemote::fFetchState, QStringLiteral("FetchState"), true)})});
  return info;
}

TIOWarriorRemote::TIOWarriorRemote(const Ref<IInstanceData>& iInstance)
    : TBaseRemote(iInstance),
      fPortOn(iInstance->GetFactory()->CreateStrings()),
      fPortOff(iInstance->GetFactory()->CreateStrings()) {
  ApplyFieldDefaults(ClassInfo());
  // No pin pulled low until a board tells otherwise.
  fLevels.fill(0xFF);
}

TIOWarriorRemote::~TIOWarriorRemote() {
  // Has to happen in this destructor: later the members used by the report thread are gone and
  // virtual calls no longer reach this class's DoDeactivate.
  StopBeforeDestruction();
}

void TIOWarriorRemote::CheckPin(std::int32_t iPort) {
  if (iPort < 0 || iPort >= kPinCount) throw ERangeError(FormatText(Translate("Invalid port %d"), {iPort}));
}

bool TIOWarriorRemote::GetPort(std::int32_t iPort) {
  CheckPin(iPort);
  std::lock_guard lock(fLevelsMutex);
  // A low level means "on", hence the negation. Pin 10 is bit 2 of byte 1, mask 0x04.
  return !(fLevels[std::size_t(iPort / 8)] & (1u << (iPort % 8)));
}

void TIOWarriorRemote::SetPort(std::int32_t iPort, bool iValue) {
  CheckPin(iPort);
  std::lock_guard lock(fLevelsMutex);
  // Without a board the level would change with nothing to show it: refused instead.
  if (!fDevice) throw Exception(DeviceNotFound());
  std::uint8_t& level = fLevels[std::size_t(iPort / 8)];
  const std::uint8_t bit = std::uint8_t(1u << (iPort % 8));
  // Updating fLevels here also means that a later report showing this level is no change to
  // DataReceived and posts no command.
  level = iValue ? std::uint8_t(level & ~bit) : std::uint8_t(level | bit);
  // Byte 0 stays 0 as the report number, so the pin bytes are shifted by one. The mask is applied
  // to the report only and leaves fLevels as it is.
  QByteArray report(std::max(fOutputReportLength, 1), '\0');
  for (std::size_t i = 0; i < fInputMask.size() && int(i) + 1 < report.size(); ++i)
    report[qsizetype(i) + 1] = char(fInputMask[i] | fLevels[i]);
  fDevice->WriteOutputReport(report);
}

QString TIOWarriorRemote::GetSerial() {
  return ReadLocked(fSerial);
}

void TIOWarriorRemote::SetSerial(const QString& iValue) {
  SetField(fSerial, kRestartChanged, iValue);
}

QString TIOWarriorRemote::DoGetCaption() {
  return FormatText(QStringLiteral("%s (%s)"), {TBaseRemote::DoGetCaption(), fSerial});
}

void TIOWarriorRemote::DoActivate() {
  TBaseRemote::DoActivate();
  std::vector<THidDeviceInfo> devices = IOWarriorDevices();
  const auto board = std::find_if(devices.begin(), devices.end(), [this](const THidDeviceInfo& iDevice) {
    return iDevice.Serial == fSerial;
  });
  if (board == devices.end()) throw Exception(DeviceNotFound());

  const int dataBytes = board->InputReportLength - 1;
  // Byte 0 of the report length is the report number, so a length of 8 gives 7 data bytes and 56
  // pins.
  std::vector<std::uint8_t> mask(std::size_t(dataBytes), 0);
  std::vector<std::array<QString, 2>> commands(std::size_t(dataBytes) * 8);
  for (int pin = 0; pin < dataBytes * 8; ++pin) {
    // The commands are copied so that the report thread need not touch the string lists, which
    // GetPortOn and GetPortOff hand out to callers.
    commands[std::size_t(pin)] = {PinCommand(fPortOn, pin), PinCommand(fPortOff, pin)};
    if (!commands[std::size_t(pin)][0].isEmpty() || !commands[std::size_t(pin)][1].isEmpty())
      mask[std::size_t(pin / 8)] |= std::uint8_t(1u << (pin % 8));
  }
  // Kept in a local until everything is ready: if opening fails, fDevice stays empty and SetPort
  // goes on refusing.
  std::unique_ptr<IHidDevice> device = HidController().CheckOut(*board);
  std::array<std::uint8_t, 7> levels;
  levels.fill(0xFF);
  if (fFetchState) {
    // A board that cannot tell its levels starts all high, as without FetchState.
    const QByteArray report = device->ReadInputReport();
    for (std::size_t i = 0; i < levels.size() && qsizetype(i) + 1 < report.size(); ++i)
      levels[i] = std::uint8_t(report[qsizetype(i) + 1]);
  }
  {
    std::lock_guard lock(fLevelsMutex);
    fLevels = levels;
    fInputMask = std::move(mask);
    fCommands = std::move(commands);
    fOutputReportLength = board->OutputReportLength;
    fDevice = std::move(device);
  }
  // Started last, as the first report may arrive at once and needs the levels, mask and commands
  // set above. The lock is already released, since DataReceived takes it.
  fDevice->Start([this](const QByteArray& iData) { DataReceived(iData); },
                 [this](int iError) { DataError(iError); });
}

void TIOWarriorRemote::DoDeactivate() {
  std::unique_ptr<IHidDevice> device;
  {
    std::lock_guard lock(fLevelsMutex);
    // From here on SetPort finds no device and refuses. Destroying the device under the lock could
    // deadlock: its thread may be waiting for that lock in DataReceived.
    device = std::move(fDevice);
  }
  // Its report thread ends here, outside the lock it takes.
  device.reset();
  TBaseRemote::DoDeactivate();
}

void TIOWarriorRemote::DataReceived(const QByteArray& iData) {
  std::vector<QString> posted;
  {
    std::lock_guard lock(fLevelsMutex);
    // Reports may be longer or shorter than the tables; bytes without a counterpart are ignored.
    const std::size_t bytes = std::min({std::size_t(iData.size()), fInputMask.size(), fLevels.size()});
    for (std::size_t i = 0; i < bytes; ++i) {
      const std::uint8_t level = std::uint8_t(iData[qsizetype(i)]);
      // The differing bits are the changed pins: from 0xFF to 0xFE only bit 0 is set, and as it is
      // now low, pin 0 posts its "on" command.
      const std::uint8_t changed = level ^ fLevels[i];
      if (!changed) continue;
      fLevels[i] = level;
      for (int bit = 0; bit < 8; ++bit) {
        if (!(changed & (1u << bit))) continue;
        // High is "off", low is "on".
        const bool wentHigh = level & (1u << bit);
        posted.push_back(fCommands[i * 8 + std::size_t(bit)][wentHigh ? 1 : 0]);
      }
    }
  }
  // Posted after the lock is released: the mutex is not recursive, so a command leading back to
  // GetPort or SetPort on this thread would block forever.
  for (const QString& command : posted) PostRemoteCommand(command);
}

// Runs on the report thread and only logs. The device stays checked out until DoDeactivate.
void TIOWarriorRemote::DataError(int iError) {
  if (const Ref<ILogger> logger = Instance()->GetLogger())
    logger->SystemLog(lcError, FormatText(Translate("IOWarrior: Data error %d"), {iError}), false);
}

void TIOWarriorRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseRemote::SaveToConfigValues(oValues);
  for (int pin = 0; pin < kPinCount; ++pin) {
    const QString on = PinCommand(fPortOn, pin);
    const QString off = PinCommand(fPortOff, pin);
    if (!on.isEmpty()) oValues->WriteString(QStringLiteral("On%1").arg(pin), on);
    if (!off.isEmpty()) oValues->WriteString(QStringLiteral("Off%1").arg(pin), off);
  }
}

void TIOWarriorRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseRemote::LoadFromConfigValues(iValues);
  fPortOn->Clear();
  fPortOff->Clear();
  for (int pin = 0; pin < kPinCount; ++pin) {
    // Empty commands are added too, so that the index in the list remains the pin number.
    fPortOn->Add(iValues->ReadString(QStringLiteral("On%1").arg(pin)));
    fPortOff->Add(iValues->ReadString(QStringLiteral("Off%1").arg(pin)));
  }
}
