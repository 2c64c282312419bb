/*
 * Turns level changes reported by a BLADE into remote commands. The configured table lives in
 * fCommands and is edited under the object's guards; activation copies it to fRunCommands, guarded
 * by its own mutex, and the connection's threads use only that copy. After a connect the ports
 * with a command are subscribed, and each matching event then picks a command from the copy and
 * posts it.
 */
#include "modules/Wheatstone/TWheatNetBladeRemote.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QRegularExpression>

namespace {

constexpr int kBladePort = 55776;
constexpr std::uint32_t kBladeKeepAliveMs = 30000;

// "SLIOEVENT:12|LVL:1" yields the port "12" and the level "1". The anchors reject longer messages,
// and the level is a single digit.
const QRegularExpression& SLIOEvent() {
  static const QRegularExpression pattern(QStringLiteral("^SLIOEVENT:(\\d+)\\|LVL:(\\d)$"));
  return pattern;
}

}  // namespace

const TInstanceObjectClass& TWheatNetBladeRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TWheatNetBladeRemote, TBaseWheatNetRemote>(
      QStringLiteral("TWheatNetBladeRemote"), {ClassIDAttribute(QStringLiteral("WheatNetBlade")),
                                               ClassDescriptionAttribute(QStringLiteral("WheatNet-IP BLADE"))});
  return info;
}

TWheatNetBladeRemote::TWheatNetBladeRemote(const Ref<IInstanceData>& iInstance)
    : TBaseWheatNetRemote(iInstance, kBladePort, kBladeKeepAliveMs) {}

TWheatNetBladeRemote::~TWheatNetBladeRemote() {
  // Has to happen in this destructor: once it has ended, the run table, its mutex and the
  // ProcessMessage override no longer exist for the other threads.
  ShutDown();
}

QString TWheatNetBladeRemote::CommandKey(int iIndex, bool iState) {
  return FormatText(QStringLiteral("SLIO%d%s"), {iIndex, iState ? QStringLiteral("On") : QStringLiteral("Off")});
}

// Checks the range before indexing and takes no lock. The result refers into fCommands, so the
// getter and the setter hold their guard while they use it.
QString& TWheatNetBladeRemote::Command(int iIndex, bool iState) {
  if (iIndex < 1 || iIndex > WHEATSTONE_MAX_SLIO)
    throw ERangeError(FormatText(Translate("Invalid SLIO %d"), {iIndex}));
  return fCommands[std::size_t(iIndex - 1)][iState ? 1 : 0];
}

QString TWheatNetBladeRemote::GetSLIOCommand(int iIndex, bool iState) {
  TReadGuard guard(*this);
  return Command(iIndex, iState);
}

void TWheatNetBladeRemote::SetSLIOCommand(int iIndex, bool iState, const QString& iValue) {
  TUpdateGuard guard(*this);
  SetField(Command(iIndex, iState), kRestartChanged, iValue);
}

void TWheatNetBladeRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseWheatNetRemote::SaveToConfigValues(oValues);
  for (int index = 1; index <= WHEATSTONE_MAX_SLIO; ++index)
    for (const bool state : {true, false})
      if (const QString& command = Command(index, state); !command.isEmpty())
        oValues->WriteString(CommandKey(index, state), command);
}

void TWheatNetBladeRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseWheatNetRemote::LoadFromConfigValues(iValues);
  // Assigns every slot, so nothing of an earlier table remains.
  for (int index = 1; index <= WHEATSTONE_MAX_SLIO; ++index)
    for (const bool state : {true, false}) Command(index, state) = iValues->ReadString(CommandKey(index, state));
}

void TWheatNetBladeRemote::DoActivate() {
  {
    // The copy is made before the base activates, so a connection started from there finds the new
    // table.
    std::lock_guard lock(fRunMutex);
    fRunCommands = fCommands;
  }
  TBaseWheatNetRemote::DoActivate();
}

void TWheatNetBladeRemote::AfterConnect() {
  TBaseWheatNetRemote::AfterConnect();
  TCommands commands;
  {
    // Copied so that the mutex is not held while messages are sent.
    std::lock_guard lock(fRunMutex);
    commands = fRunCommands;
  }
  for (int index = 1; index <= WHEATSTONE_MAX_SLIO; ++index) {
    const auto& slio = commands[std::size_t(index - 1)];
    // One subscription serves both levels, so a single command of either kind is enough.
    if (!slio[0].isEmpty() || !slio[1].isEmpty())
      SendMessage(FormatText(QStringLiteral("<SLIOSUB:%d|LVL:1>"), {index}));
  }
}

void TWheatNetBladeRemote::ProcessMessage(const QString& iMessage) {
  const QRegularExpressionMatch event = SLIOEvent().match(iMessage);
  if (!event.hasMatch()) return;
  // toInt gives 0 for a number that does not fit an int, and the range check then drops it.
  const int index = event.captured(1).toInt();
  if (index < 1 || index > WHEATSTONE_MAX_SLIO) return;
  const bool on = event.captured(2).toInt() == 1;
  QString command;
  {
    std::lock_guard lock(fRunMutex);
    // "SLIOEVENT:12|LVL:0" reads fRunCommands[11][0], the Off command of port 12.
    command = fRunCommands[std::size_t(index - 1)][on ? 1 : 0];
  }
  PostRemoteCommand(command);
}
