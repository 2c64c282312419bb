/*
 * Turns three-byte messages from the serial port into commands. The getters, setters and config
 * methods work on the configured tables, while DataReceived reads copies that DoActivate makes
 * under fRunMutex. An edited command therefore reaches incoming messages only through the next
 * activation.
 */
#include "modules/Airlab/TAirlabRemote.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

namespace {

// The first byte of a message. The casts keep these constants the same type as the buffer's bytes:
// where char is signed both are negative, and a comparison with plain 0x82 would fail.
constexpr char kChannelOn = char(0x82);
constexpr char kChannelOff = char(0x83);
constexpr char kOnAir1 = char(0x84);
constexpr char kOnAir2 = char(0x85);
constexpr qsizetype kMessageLength = 3;

// Ends the config keys, as in "Channel3On", so it is not translated: a key has to read the same in
// every language.
QString StateName(bool iState) {
  return iState ? QStringLiteral("On") : QStringLiteral("Off");
}

}  // namespace

const TInstanceObjectClass& TAirlabRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAirlabRemote, TBaseComPortRemote>(
      QStringLiteral("TAirlabRemote"),
      {ClassIDAttribute(QStringLiteral("Airlab")), ClassDescriptionAttribute(QStringLiteral("D&R AIRLAB"))});
  return info;
}

TAirlabRemote::TAirlabRemote(const Ref<IInstanceData>& iInstance)
    : TBaseComPortRemote(iInstance, QStringLiteral("COM1")) {}

// Returns a reference into the table, which the getters and setters use while their guard is held.
// Channel 16 On is entry [15][1]; 0 and 17 throw before the array is touched.
QString& TAirlabRemote::ChannelCommand(int iChannel, bool iState) {
  if (iChannel < 1 || iChannel > AIRLAB_CHANNEL_COUNT)
    throw ERangeError(FormatText(Translate("Invalid channel %d"), {iChannel}));
  return fChannelCommands[std::size_t(iChannel - 1)][iState ? 1 : 0];
}

QString& TAirlabRemote::OnAirCommand(int iOnAir, bool iState) {
  if (iOnAir < 1 || iOnAir > AIRLAB_ONAIR_COUNT)
    throw ERangeError(FormatText(Translate("Invalid ON AIR signal %d"), {iOnAir}));
  return fOnAirCommands[std::size_t(iOnAir - 1)][iState ? 1 : 0];
}

QString TAirlabRemote::GetChannelCommand(int iChannel, bool iState) {
  TReadGuard guard(*this);
  return ChannelCommand(iChannel, iState);
}

void TAirlabRemote::SetChannelCommand(int iChannel, bool iState, const QString& iValue) {
  TUpdateGuard guard(*this);
  SetField(ChannelCommand(iChannel, iState), kRestartChanged, iValue);
}

QString TAirlabRemote::GetOnAirCommand(int iOnAir, bool iState) {
  TReadGuard guard(*this);
  return OnAirCommand(iOnAir, iState);
}

void TAirlabRemote::SetOnAirCommand(int iOnAir, bool iState, const QString& iValue) {
  TUpdateGuard guard(*this);
  SetField(OnAirCommand(iOnAir, iState), kRestartChanged, iValue);
}

void TAirlabRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseComPortRemote::SaveToConfigValues(oValues);
  // Empty commands get no key.
  for (int channel = 1; channel <= AIRLAB_CHANNEL_COUNT; ++channel)
    for (const bool state : {true, false})
      if (const QString& command = ChannelCommand(channel, state); !command.isEmpty())
        oValues->WriteString(FormatText(QStringLiteral("Channel%d%s"), {channel, StateName(state)}), command);
  for (int onAir = 1; onAir <= AIRLAB_ONAIR_COUNT; ++onAir)
    for (const bool state : {true, false})
      if (const QString& command = OnAirCommand(onAir, state); !command.isEmpty())
        oValues->WriteString(FormatText(QStringLiteral("OnAir%d%s"), {onAir, StateName(state)}), command);
}

void TAirlabRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseComPortRemote::LoadFromConfigValues(iValues);
  // Assigns every entry, also those without a key, so that no command of an earlier configuration
  // stays behind.
  for (int channel = 1; channel <= AIRLAB_CHANNEL_COUNT; ++channel)
    for (const bool state : {true, false})
      ChannelCommand(channel, state) =
          iValues->ReadString(FormatText(QStringLiteral("Channel%d%s"), {channel, StateName(state)}));
  for (int onAir = 1; onAir <= AIRLAB_ONAIR_COUNT; ++onAir)
    for (const bool state : {true, false})
      OnAirCommand(onAir, state) =
          iValues->ReadString(FormatText(QStringLiteral("OnAir%d%s"), {onAir, StateName(state)}));
}

void TAirlabRemote::DoActivate() {
  {
    // The copy comes before the base class activates, so the tables are ready for the first
    // message. The lock is released before that call.
    std::lock_guard lock(fRunMutex);
    fRunChannelCommands = fChannelCommands;
    fRunOnAirCommands = fOnAirCommands;
  }
  TBaseComPortRemote::DoActivate();
}

void TAirlabRemote::DoDeactivate() {
  TBaseComPortRemote::DoDeactivate();
  // A message cut by a restart is lost rather than joined to bytes of another session.
  fBuffer.clear();
}

void TAirlabRemote::Execute(const QString& iCommand) {
  if (iCommand.isEmpty()) return;
  if (const Ref<IRemoteController> remotes = Instance()->GetRemoteController()) remotes->ExecuteCommand(iCommand);
}

// Data may arrive in pieces, so an incomplete message waits in fBuffer. After 82 04 nothing runs;
// a following 00 completes it and runs the On command of channel 5.
void TAirlabRemote::DataReceived(const QByteArray& iData) {
  fBuffer.append(iData);
  while (!fBuffer.isEmpty()) {
    const char kind = fBuffer.at(0);
    // Drops one byte at a time until a known first byte leads the buffer, which finds the next
    // message after stray bytes.
    if (kind != kChannelOn && kind != kChannelOff && kind != kOnAir1 && kind != kOnAir2) {
      fBuffer.remove(0, 1);
      continue;
    }
    if (fBuffer.size() < kMessageLength) return;
    const auto second = quint8(fBuffer.at(1));
    const auto third = quint8(fBuffer.at(2));
    // Removed before the values are checked, so a message with a number out of range is used up
    // and leaves the command empty.
    fBuffer.remove(0, kMessageLength);
    QString command;
    {
      std::lock_guard lock(fRunMutex);
      // A channel message has its state in the first byte and the channel, from 0, in the second.
      // An ON AIR message has its signal in the first and the state in the third: 85 00 01 is
      // signal 2 On.
      if ((kind == kChannelOn || kind == kChannelOff) && second < AIRLAB_CHANNEL_COUNT)
        command = fRunChannelCommands[second][kind == kChannelOn ? 1 : 0];
      else if ((kind == kOnAir1 || kind == kOnAir2) && third <= 1)
        command = fRunOnAirCommands[kind == kOnAir1 ? 0 : 1][third];
    }
    // Runs after the lock is released, so a slow command does not hold up DoActivate.
    Execute(command);
  }
}
