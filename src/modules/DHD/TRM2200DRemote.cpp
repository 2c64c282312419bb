/*
 * Holds the settings of an RM2200D remote: the console's address, the fader assignments and the
 * button commands. UpdateTables sizes the player tables from the playout configuration, and
 * Player, CartPlayer and Button check indexes for the getters and setters, which work under the
 * remote's guards. The constructor starts the TCP link; its events come through the message queue
 * to DoProcessMessage, as do the voice tracking notifications. Settings are saved and loaded as
 * key-value pairs, and both directions must build the same keys.
 */
#include "modules/DHD/TRM2200DRemote.h"

#include "modules/DHD/DHDLink.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/ObserveVoiceTracking.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TThreadMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

#include <algorithm>

namespace {

// A new remote starts on the console's own port; stored settings without a port keep 2008.
constexpr int kNewRemotePort = 2200;
// Indexed in parallel with fVT, so the order must match TDHDVTChannel, and a further channel needs
// a key here. The texts are part of the stored key names; changing one loses the settings saved
// under it.
const QString kVTChannelKeys[] = {QStringLiteral("PlayerA"), QStringLiteral("PlayerB"), QStringLiteral("Mic")};

// The prefix brings its own separator: "Player_0_1_" gives "Player_0_1_AudioID", while "Cartwall"
// gives "CartwallAudioID".
void WriteFaderKeys(IConfigValues& oValues, const QString& iPrefix, std::int32_t iAudioID, std::int32_t iFader) {
  oValues.WriteInteger(iPrefix + QStringLiteral("AudioID"), iAudioID);
  oValues.WriteInteger(iPrefix + QStringLiteral("Fader"), iFader);
}

// Missing keys give audio ID -1 and fader 0, whatever the fields held before.
void ReadFaderKeys(IConfigValues& iValues, const QString& iPrefix, std::int32_t& oAudioID, std::int32_t& oFader) {
  oAudioID = iValues.ReadInteger(iPrefix + QStringLiteral("AudioID"), -1);
  oFader = iValues.ReadInteger(iPrefix + QStringLiteral("Fader"), 0);
}

}  // namespace

const TInstanceObjectClass& TRM2200DRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TRM2200DRemote, TBaseRemote>(
      QStringLiteral("TRM2200DRemote"),
      {ClassIDAttribute(QStringLiteral("RM2200D")), ClassDescriptionAttribute(QStringLiteral("DHD RM2200D")),
       PersistentFieldsAttribute({PersistentString(&TRM2200DRemote::fHostname, QStringLiteral("Hostname")),
                                  PersistentInteger(&TRM2200DRemote::fTCPPort, QStringLiteral("TCPPort"), 2008)})});
  return info;
}

// The button table has one entry more than MAX_RM2200D_BUTTON, because that number is itself a
// valid index.
TRM2200DRemote::TRM2200DRemote(const Ref<IInstanceData>& iInstance)
    : TBaseRemote(iInstance), fButtonCommands(MAX_RM2200D_BUTTON + 1) {
  ApplyFieldDefaults(ClassInfo());
  // Must follow ApplyFieldDefaults, which sets the port to the default declared in ClassInfo.
  fTCPPort = kNewRemotePort;
  UpdateTables();
  // Started last, when the settings and tables are in place, because the hooks call back into this
  // object. The queue is passed as a lambda, so the link gets the one that exists when it asks.
  fLink.Start(ClassType().Name(), DHDLinkHooks([this] { return MessageQueue(); }, GetObjectID(),
                                               [this](TLogCategory iCategory, const QString& iText) { Log(iCategory, iText); }));
}

TRM2200DRemote::~TRM2200DRemote() {
  // Both stops belong in this destructor: once it has finished, the members are destroyed and the
  // overrides of this class are no longer called, while the link's hooks still point to this
  // object.
  StopBeforeDestruction();
  fLink.Stop();
}

std::unique_ptr<TMessageQueue> TRM2200DRemote::CreateMessageQueue() {
  // The instance's and voice tracking's notifications off the dispatch thread.
  auto queue = std::make_unique<TThreadMessageQueue>(Instance(), tpLower, false, ClassType().Name());
  // An instance that does not support IObservable is simply not observed.
  if (const Ref<IObservable> instance = Supports<IObservable>(Instance()))
    queue->BeginObserve(instance.Get());
  // Takes the state at the start from the return value; later changes arrive as VT_START and
  // VT_STOP in DoProcessMessage.
  fVTStarted.store(ObserveVoiceTracking(*queue, Instance()), std::memory_order_release);
  return queue;
}

// The base class sees each message first. Link events and voice tracking changes are then told
// apart by their type text, and other types are ignored here.
void TRM2200DRemote::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseRemote::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kDHDLinkConnected)
    LinkConnected();
  else if (type == kDHDLinkRenewed)
    LinkRenewed();
  else if (type == kDHDLinkData)
    LinkDataReceived(iMessage->GetData(0).toByteArray());
  else if (type == QLatin1String("VT_START") || type == QLatin1String("VT_STOP"))
    fVTStarted.store(type == QLatin1String("VT_START"), std::memory_order_release);
}

// Fits the tables to the current playout configuration. Resizing keeps the entries that still fit,
// adds default ones and drops those beyond the new counts. It can move the entries, so references
// from Player or CartPlayer must not be kept across a call.
void TRM2200DRemote::UpdateTables() {
  const TPlayoutConfig config = Instance()->GetPlayoutConfig();
  // A negative count is raised to 0 first; converted to size_t as it is, it would become a huge
  // size.
  fPlayers.resize(std::size_t(std::max(config.PlaybackControlCount, 0)));
  for (std::size_t i = 0; i < fPlayers.size(); ++i)
    fPlayers[i].resize(std::size_t(i < config.PlayerCount.size() ? std::max(config.PlayerCount[i], 0) : 0));
  // Cart players count from 1 and entry 0 stays unused: four players give five entries, with 1 to
  // 4 valid.
  fCartPlayers.resize(std::size_t(std::max(config.CartPlayerCount, 0)) + 1);
}

// Returns a reference into the table, so callers hold a guard for as long as they use it. Indexes
// count from 0 but the error text counts from 1: playlist 0 with player 2 is reported as "1-3".
TRM2200DPlayerConfig& TRM2200DRemote::Player(int iPlaylist, int iPlayer) {
  if (iPlaylist < 0 || iPlaylist >= int(fPlayers.size()) || iPlayer < 0 ||
      iPlayer >= int(fPlayers[std::size_t(iPlaylist)].size()))
    throw ERangeError(FormatText(Translate("Invalid player %d-%d"), {iPlaylist + 1, iPlayer + 1}));
  return fPlayers[std::size_t(iPlaylist)][std::size_t(iPlayer)];
}

TRM2200DCartPlayerConfig& TRM2200DRemote::CartPlayer(int iPlayer) {
  if (iPlayer < 1 || iPlayer >= int(fCartPlayers.size()))
    throw ERangeError(FormatText(Translate("Invalid cart player %d"), {iPlayer}));
  return fCartPlayers[std::size_t(iPlayer)];
}

// Each button has two commands: element 0 for the off state and element 1 for the on state.
std::array<QString, 2>& TRM2200DRemote::Button(int iIndex) {
  if (iIndex < 0 || iIndex > MAX_RM2200D_BUTTON)
    throw ERangeError(FormatText(Translate("Invalid button %d"), {iIndex}));
  return fButtonCommands[std::size_t(iIndex)];
}

void TRM2200DRemote::Log(TLogCategory iCategory, const QString& iText) {
  // Without a logger the text is dropped.
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(iCategory, iText, false);
}

QString TRM2200DRemote::GetHostname() {
  return ReadLocked(fHostname);
}

void TRM2200DRemote::SetHostname(const QString& iValue) {
  SetField(fHostname, kRestartChanged, iValue);
}

int TRM2200DRemote::GetTCPPort() {
  return ReadLocked(fTCPPort);
}

void TRM2200DRemote::SetTCPPort(int iValue) {
  SetField(fTCPPort, kRestartChanged, std::int32_t(iValue));
}

TRM2200DPlayerConfig TRM2200DRemote::GetPlayerConfig(int iPlaylist, int iPlayer) {
  TReadGuard guard(*this);
  // The copy for the caller is made while the guard is still held.
  return Player(iPlaylist, iPlayer);
}

void TRM2200DRemote::SetPlayerConfig(int iPlaylist, int iPlayer, const TRM2200DPlayerConfig& iValue) {
  // The guard covers the lookup as well as the change, so the entry found is still the one in the
  // table when SetField writes it.
  TUpdateGuard guard(*this);
  SetField(Player(iPlaylist, iPlayer), kRestartChanged, iValue);
}

TRM2200DCartwallConfig TRM2200DRemote::GetCartwallConfig() {
  return ReadLocked(fCartwall);
}

void TRM2200DRemote::SetCartwallConfig(const TRM2200DCartwallConfig& iValue) {
  SetField(fCartwall, kRestartChanged, iValue);
}

TRM2200DCartPlayerConfig TRM2200DRemote::GetCartPlayerConfig(int iPlayer) {
  TReadGuard guard(*this);
  return CartPlayer(iPlayer);
}

void TRM2200DRemote::SetCartPlayerConfig(int iPlayer, const TRM2200DCartPlayerConfig& iValue) {
  TUpdateGuard guard(*this);
  SetField(CartPlayer(iPlayer), kRestartChanged, iValue);
}

TRM2200DVTConfig TRM2200DRemote::GetVTConfig(TDHDVTChannel iChannel) {
  TReadGuard guard(*this);
  // at() checks the index, so a channel value outside the table raises an exception instead of
  // reading past its end.
  return fVT.at(std::size_t(iChannel));
}

void TRM2200DRemote::SetVTConfig(TDHDVTChannel iChannel, const TRM2200DVTConfig& iValue) {
  TUpdateGuard guard(*this);
  SetField(fVT.at(std::size_t(iChannel)), kRestartChanged, iValue);
}

QString TRM2200DRemote::GetButtonCommand(int iIndex, bool iState) {
  TReadGuard guard(*this);
  return Button(iIndex)[iState ? 1 : 0];
}

void TRM2200DRemote::SetButtonCommand(int iIndex, bool iState, const QString& iValue) {
  TUpdateGuard guard(*this);
  SetField(Button(iIndex)[iState ? 1 : 0], kRestartChanged, iValue);
}

void TRM2200DRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseRemote::SaveToConfigValues(oValues);
  // Brings the tables in line with the configuration first, so entries of players that no longer
  // exist are not written.
  UpdateTables();
  for (std::size_t i = 0; i < fPlayers.size(); ++i)
    for (std::size_t j = 0; j < fPlayers[i].size(); ++j) {
      const TRM2200DPlayerConfig& config = fPlayers[i][j];
      // Playlists and players are numbered from 0 in the keys, so the first is "Player_0_0_"; cart
      // players start with "CartPlayer_1_".
      const QString prefix = QStringLiteral("Player_%1_%2_").arg(i).arg(j);
      WriteFaderKeys(*oValues, prefix, config.AudioID, config.Fader);
      TDHDPlayerOptions::ToConfigValues(*oValues, config.Options, TDHDPlayerOptions::AllValues(), prefix);
    }
  WriteFaderKeys(*oValues, QStringLiteral("Cartwall"), fCartwall.AudioID, fCartwall.Fader);
  for (std::size_t n = 1; n < fCartPlayers.size(); ++n) {
    const QString prefix = QStringLiteral("CartPlayer_%1_").arg(n);
    oValues->WriteInteger(prefix + QStringLiteral("StartButton"), fCartPlayers[n].StartButton);
    // Stored as the key text of the enum value, which LoadFromConfigValues turns back with
    // FromKey.
    oValues->WriteString(prefix + QStringLiteral("StartButtonType"),
                         TEnum<TDHDLogicType>::ToKey(fCartPlayers[n].StartLogicType));
  }
  for (std::size_t c = 0; c < fVT.size(); ++c)
    WriteFaderKeys(*oValues, QStringLiteral("VT_%1_").arg(kVTChannelKeys[c]), fVT[c].AudioID, fVT[c].Fader);
  for (std::size_t b = 0; b < fButtonCommands.size(); ++b) {
    // Only commands that are set get a key, which keeps the stored settings short when few buttons
    // are used.
    if (!fButtonCommands[b][1].isEmpty()) oValues->WriteString(QStringLiteral("ButtonOn%1").arg(b), fButtonCommands[b][1]);
    if (!fButtonCommands[b][0].isEmpty())
      oValues->WriteString(QStringLiteral("ButtonOff%1").arg(b), fButtonCommands[b][0]);
  }
}

void TRM2200DRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseRemote::LoadFromConfigValues(iValues);
  // Must come before the loops, which read only as many entries as the tables have.
  UpdateTables();
  for (std::size_t i = 0; i < fPlayers.size(); ++i)
    for (std::size_t j = 0; j < fPlayers[i].size(); ++j) {
      TRM2200DPlayerConfig& config = fPlayers[i][j];
      const QString prefix = QStringLiteral("Player_%1_%2_").arg(i).arg(j);
      ReadFaderKeys(*iValues, prefix, config.AudioID, config.Fader);
      // Defaults come from a fresh configuration object, not from the current entry, so options
      // missing in the stored values do not keep their earlier setting.
      config.Options = TDHDPlayerOptions::FromConfigValues(*iValues, TRM2200DPlayerConfig().Options,
                                                           TDHDPlayerOptions::AllValues(), prefix);
    }
  ReadFaderKeys(*iValues, QStringLiteral("Cartwall"), fCartwall.AudioID, fCartwall.Fader);
  for (std::size_t n = 1; n < fCartPlayers.size(); ++n) {
    const QString prefix = QStringLiteral("CartPlayer_%1_").arg(n);
    fCartPlayers[n].StartButton = iValues->ReadInteger(prefix + QStringLiteral("StartButton"), 0);
    // ltPulse is the fallback when the stored text names no logic type.
    fCartPlayers[n].StartLogicType =
        TEnum<TDHDLogicType>::FromKey(iValues->ReadString(prefix + QStringLiteral("StartButtonType")), ltPulse);
  }
  for (std::size_t c = 0; c < fVT.size(); ++c)
    ReadFaderKeys(*iValues, QStringLiteral("VT_%1_").arg(kVTChannelKeys[c]), fVT[c].AudioID, fVT[c].Fader);
  for (std::size_t b = 0; b < fButtonCommands.size(); ++b) {
    // Both commands are assigned whether or not their key was written, since saving leaves out the
    // empty ones.
    fButtonCommands[b][1] = iValues->ReadString(QStringLiteral("ButtonOn%1").arg(b));
    fButtonCommands[b][0] = iValues->ReadString(QStringLiteral("ButtonOff%1").arg(b));
  }
}
