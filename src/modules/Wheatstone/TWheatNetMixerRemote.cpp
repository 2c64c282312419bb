/*
 * Runs a command when an input's ON or CUE switch changes on the mixer. The table edited through
 * the interface is copied at activation, and the connection's threads read only the copy, under
 * fRunMutex. After a connect each switch that has a command is subscribed; an incoming event is
 * then parsed, mapped to one of four switch changes and looked up. The command is executed
 * directly on the receive thread, so the next message waits until it returns.
 */
#include "modules/Wheatstone/TWheatNetMixerRemote.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QRegularExpression>

namespace {

constexpr int kMixerPort = 55777;
constexpr std::uint32_t kMixerKeepAliveMs = 10000;

// "INPUT_EVENT:3|ON:1" yields "3", "ON" and "1". The name may be any text without spaces, so
// events of other switches match as well and are sorted out later.
const QRegularExpression& InputEvent() {
  static const QRegularExpression pattern(QStringLiteral("^INPUT_EVENT:(\\d+)\\|(\\S+):(\\d)$"));
  return pattern;
}

// Does not check the range: iInput must lie between 1 and WHEATSTONE_MAX_INPUT. The enum's value
// is the second index, so renumbering the enum would move commands within the table.
const QString& Command(const TWheatstoneInputCommandConfig& iCommands, int iInput, TWheatstoneInputCommand iCommand) {
  return iCommands[std::size_t(iInput - 1)][std::size_t(iCommand)];
}

}  // namespace

const TInstanceObjectClass& TWheatNetMixerRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TWheatNetMixerRemote, TBaseWheatNetRemote>(
      QStringLiteral("TWheatNetMixerRemote"), {ClassIDAttribute(QStringLiteral("WheatNetMixer")),
                                               ClassDescriptionAttribute(QStringLiteral("WheatNet-IP Mixer"))});
  return info;
}

TWheatNetMixerRemote::TWheatNetMixerRemote(const Ref<IInstanceData>& iInstance)
    : TBaseWheatNetRemote(iInstance, kMixerPort, kMixerKeepAliveMs) {}

TWheatNetMixerRemote::~TWheatNetMixerRemote() {
  // Called while the run table, its mutex and the ProcessMessage override still exist, because the
  // connection's threads use them.
  ShutDown();
}

QString TWheatNetMixerRemote::CommandKey(int iInput, TWheatstoneInputCommand iCommand) {
  return FormatText(QStringLiteral("Input%d%s"), {iInput, TEnum<TWheatstoneInputCommand>::ToKey(iCommand)});
}

TWheatstoneInputCommandConfig TWheatNetMixerRemote::GetInputCommands() {
  return ReadLocked(fCommands);
}

void TWheatNetMixerRemote::SetInputComands(const TWheatstoneInputCommandConfig& iValue) {
  // Replaces the table as a whole, so a change to a single command is a change of the entire
  // field.
  SetField(fCommands, kRestartChanged, iValue);
}

void TWheatNetMixerRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseWheatNetRemote::SaveToConfigValues(oValues);
  for (int input = 1; input <= WHEATSTONE_MAX_INPUT; ++input)
    for (const TWheatstoneInputCommand command : kWheatstoneInputCommands)
      if (const QString& text = Command(fCommands, input, command); !text.isEmpty())
        oValues->WriteString(CommandKey(input, command), text);
}

void TWheatNetMixerRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseWheatNetRemote::LoadFromConfigValues(iValues);
  // Fills every slot, so a table loaded earlier leaves nothing behind.
  for (int input = 1; input <= WHEATSTONE_MAX_INPUT; ++input)
    for (const TWheatstoneInputCommand command : kWheatstoneInputCommands)
      fCommands[std::size_t(input - 1)][std::size_t(command)] = iValues->ReadString(CommandKey(input, command));
}

void TWheatNetMixerRemote::DoActivate() {
  {
    // Comes before the base activation, so that the first connect already subscribes by the new
    // table.
    std::lock_guard lock(fRunMutex);
    fRunCommands = fCommands;
  }
  TBaseWheatNetRemote::DoActivate();
}

void TWheatNetMixerRemote::AfterConnect() {
  TBaseWheatNetRemote::AfterConnect();
  TWheatstoneInputCommandConfig commands;
  {
    // Works on a copy, so that sending does not hold up ProcessMessage, which needs the same
    // mutex.
    std::lock_guard lock(fRunMutex);
    commands = fRunCommands;
  }
  // Tells whether either direction of a switch has a command, since one subscription covers on and
  // off.
  const auto has = [&](int iInput, TWheatstoneInputCommand iFirst, TWheatstoneInputCommand iSecond) {
    return !Command(commands, iInput, iFirst).isEmpty() || !Command(commands, iInput, iSecond).isEmpty();
  };
  for (int input = 1; input <= WHEATSTONE_MAX_INPUT; ++input) {
    // The two switches are subscribed separately: an input 3 with just a CUE off command sends
    // "<INPUTSUBSCRIBE:3|CUE:1>" and nothing for ON.
    if (has(input, icChannelOn, icChannelOff))
      SendMessage(FormatText(QStringLiteral("<INPUTSUBSCRIBE:%d|ON:1>"), {input}));
    if (has(input, icCueOn, icCueOff))
      SendMessage(FormatText(QStringLiteral("<INPUTSUBSCRIBE:%d|CUE:1>"), {input}));
  }
}

void TWheatNetMixerRemote::ProcessMessage(const QString& iMessage) {
  const QRegularExpressionMatch event = InputEvent().match(iMessage);
  if (!event.hasMatch()) return;
  // A number too long for any input counts as 0, which is out of range too.
  const int input = event.captured(1).toInt();
  if (input < 1 || input > WHEATSTONE_MAX_INPUT) return;
  const QString name = event.captured(2);
  const int value = event.captured(3).toInt();
  // Each branch below sets it or leaves the method. A digit from 2 to 9 passes the pattern but
  // fits no branch, so it is ignored and not taken for off.
  TWheatstoneInputCommand picked;
  if (name == QLatin1String("ON") && value == 1)
    picked = icChannelOn;
  else if (name == QLatin1String("ON") && value == 0)
    picked = icChannelOff;
  else if (name == QLatin1String("CUE") && value == 1)
    picked = icCueOn;
  else if (name == QLatin1String("CUE") && value == 0)
    picked = icCueOff;
  else
    return;
  // Copied out under the lock, which is released before the command runs, so a long command does
  // not block an activation waiting for the mutex.
  QString command;
  {
    std::lock_guard lock(fRunMutex);
    command = Command(fRunCommands, input, picked);
  }
  if (command.isEmpty()) return;
  // The console expects the switch to act at once, so the command runs here, not behind the queue.
  try {
    // An Exception thrown by the command is logged and goes no further, so the loop that split the
    // received data goes on with the next message.
    if (const Ref<IRemoteController> remotes = Instance()->GetRemoteController()) remotes->ExecuteCommand(command);
  } catch (const Exception& error) {
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError, FormatText(QStringLiteral("%s: %s"), {GetObjectClassDescription(), error.Message()}),
                        false);
  }
}
