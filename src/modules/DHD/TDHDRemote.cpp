/*
 * Holds the settings of a DHD console remote, stores and loads them, and answers queries about the
 * faders of its console project. Simple fields are declared in ClassInfo, while the settings per
 * player, cart player, voice-tracking channel, global state and logic address are written and read
 * key by key in a matching pair of methods. Getters and setters work under the object's lock, and
 * the player tables are sized from the playout configuration before they are stored or loaded. The
 * project is loaded again when its file or device index changes; without one the fader queries
 * return neutral values.
 */
#include "modules/DHD/TDHDRemote.h"

#include "modules/DHD/DHDLink.h"

#include "Actions/IPlayoutInstance.h"
#include "Playlist/ICartwallControl.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ObserveVoiceTracking.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TThreadMessageQueue.h"
#include "Classes/Serial/ISerialPortManager.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

// These texts become part of the stored key names and are picked by array position, so their order
// has to match the state, channel and global state indexes. Changing a text makes settings stored
// under the old key unreadable.
const QString kStateKeys[] = {QStringLiteral("Idle"), QStringLiteral("Ready"), QStringLiteral("Active")};
const QString kVTKeys[] = {QStringLiteral("PlayerA"), QStringLiteral("PlayerB"), QStringLiteral("Mic")};
const QString kGlobalStateKeys[] = {QStringLiteral("OnAir"), QStringLiteral("PFL"), QStringLiteral("ExtPFL"),
                                    QStringLiteral("Automation1"), QStringLiteral("VTActive")};
const QString kConsolePrefix = QStringLiteral("Console");

void WriteFaderKeys(IConfigValues& oValues, const QString& iPrefix, std::int32_t iStartLogic,
                    std::int32_t iPFLLogic, std::int32_t iFaderChannel, std::int32_t iFader) {
  oValues.WriteInteger(iPrefix + QStringLiteral("StartLogic"), iStartLogic);
  oValues.WriteInteger(iPrefix + QStringLiteral("PFLLogic"), iPFLLogic);
  oValues.WriteInteger(iPrefix + QStringLiteral("FaderChannel"), iFaderChannel);
  oValues.WriteInteger(iPrefix + QStringLiteral("Fader"), iFader);
}

// Counterpart of WriteFaderKeys: the key names in both must stay the same. A key that is not
// stored gives 0, which DHDChannelAddress treats as not set.
void ReadFaderKeys(IConfigValues& iValues, const QString& iPrefix, std::int32_t& oStartLogic,
                   std::int32_t& oPFLLogic, std::int32_t& oFaderChannel, std::int32_t& oFader) {
  oStartLogic = iValues.ReadInteger(iPrefix + QStringLiteral("StartLogic"), 0);
  oPFLLogic = iValues.ReadInteger(iPrefix + QStringLiteral("PFLLogic"), 0);
  oFaderChannel = iValues.ReadInteger(iPrefix + QStringLiteral("FaderChannel"), 0);
  oFader = iValues.ReadInteger(iPrefix + QStringLiteral("Fader"), 0);
}

// The key is made of prefix, state and "Logic": for playlist 0, player 1 and the second state it
// is "Player_0_1_ReadyLogic".
void WriteStateLogics(IConfigValues& oValues, const QString& iPrefix, const TDHDStateLogics& iLogics) {
  for (std::size_t k = 0; k < iLogics.size(); ++k)
    oValues.WriteInteger(iPrefix + kStateKeys[k] + QStringLiteral("Logic"), iLogics[k]);
}

void ReadStateLogics(IConfigValues& iValues, const QString& iPrefix, TDHDStateLogics& oLogics) {
  for (std::size_t k = 0; k < oLogics.size(); ++k)
    oLogics[k] = iValues.ReadInteger(iPrefix + kStateKeys[k] + QStringLiteral("Logic"), 0);
}

}  // namespace

// The channel wins when both are set: channel 5 gives 4101 whatever the fader is. With no channel,
// fader 3 gives 2, because faders count from 1 in the settings and from 0 on the console. If
// neither is positive, -1 says that there is no address.
int DHDChannelAddress(std::int32_t iFaderChannel, std::int32_t iFader) {
  if (iFaderChannel > 0) return iFaderChannel + 4096;
  if (iFader > 0) return iFader - 1;
  return -1;
}

// Only the plain fields are declared here, with their defaults. The tables for players, cartwall,
// voice tracking, states and logic commands go through SaveToConfigValues and LoadFromConfigValues
// instead, so a new setting there needs a line in both methods.
const TInstanceObjectClass& TDHDRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDHDRemote, TBaseRemote>(
      QStringLiteral("TDHDRemote"),
      {ClassIDAttribute(QStringLiteral("DHD")), OtherClassIDAttribute(QStringLiteral("RM4200D")),
       ClassDescriptionAttribute(QStringLiteral("DHD Series 52, RM4200D, RM3200D")),
       PersistentFieldsAttribute(
           {PersistentEnum(&TDHDRemote::fConsoleType, QStringLiteral("ConsoleType"),
                           QStringLiteral("Firmware72")),
            PersistentEnum(&TDHDRemote::fCommunicationMode, QStringLiteral("CommunicationMode"),
                           QStringLiteral("TCP")),
            PersistentString(&TDHDRemote::fSerialPort, QStringLiteral("SerialPort"), QStringLiteral("COM1")),
            PersistentString(&TDHDRemote::fHostname, QStringLiteral("Hostname")),
            PersistentInteger(&TDHDRemote::fTCPPort, QStringLiteral("TCPPort"), 2008),
            PersistentString(&TDHDRemote::fXP5File, QStringLiteral("XP5File")),
            PersistentInteger(&TDHDRemote::fXP5DeviceIndex, QStringLiteral("XP5DeviceIndex"), 1)})});
  return info;
}

// One entry more than MAX_DHD_ADDRESS makes that address itself a valid index.
TDHDRemote::TDHDRemote(const Ref<IInstanceData>& iInstance)
    : TBaseRemote(iInstance), fLogicCommands(MAX_DHD_ADDRESS + 1) {
  ApplyFieldDefaults(ClassInfo());
  fConsoleValues = CreateConfigValues();
  UpdatePlayerInfo();
  // Started last, when defaults, console values and player tables are in place, because the hooks
  // call back into this object. The queue is handed over as a function instead of being fetched
  // here.
  fLink.Start(ClassType().Name(), DHDLinkHooks([this] { return MessageQueue(); }, GetObjectID(),
                                               [this](TLogCategory iCategory, const QString& iText) { Log(iCategory, iText); }));
}

// The link's hooks hold a bare pointer to this object, so the link is stopped while the members
// still exist, after the remote itself has been stopped.
TDHDRemote::~TDHDRemote() {
  StopBeforeDestruction();
  fLink.Stop();
}

std::unique_ptr<TMessageQueue> TDHDRemote::CreateMessageQueue() {
  // Console input and notifications are handled off the shared dispatch thread.
  auto queue = std::make_unique<TThreadMessageQueue>(Instance(), tpLower, false, ClassType().Name());
  // An instance that is not observable is skipped, and the queue then works without its messages.
  if (const Ref<IObservable> instance = Supports<IObservable>(Instance()))
    queue->BeginObserve(instance.Get());
  // Voice tracking's "VT_START" and "VT_STOP" switch the voice-tracking logics from then on.
  fVTStarted.store(ObserveVoiceTracking(*queue, Instance()), std::memory_order_release);
  return queue;
}

// Fits the tables to the configured counts. Entries that remain keep their settings, those beyond
// a reduced count are dropped. Negative counts are taken as 0, and a playlist without an entry in
// PlayerCount gets no players. Cart players are numbered from 1, so there is one slot more than
// players: a count of 4 gives five slots, of which slot 0 is not used.
void TDHDRemote::UpdatePlayerInfo() {
  const TPlayoutConfig config = Instance()->GetPlayoutConfig();
  fPlayers.resize(std::size_t(std::max(config.PlaybackControlCount, 0)));
  for (std::size_t i = 0; i < fPlayers.size(); ++i)
    fPlayers[i].resize(std::size_t(i < config.PlayerCount.size() ? std::max(config.PlayerCount[i], 0) : 0));
  fCartPlayers.resize(std::size_t(std::max(config.CartPlayerCount, 0)) + 1);
}

// Indexes count from 0 but the error text counts from 1: a bad player 2 in playlist 0 is reported
// as "1-3". The reference points into fPlayers and is void once UpdatePlayerInfo resizes it, so
// callers use it at once and under their lock.
TDHDRemote::TPlayerInfo& TDHDRemote::PlayerInfo(int iPlaylist, int iPlayer) {
  if (iPlaylist < 0 || iPlaylist >= int(fPlayers.size()) || iPlayer < 0 ||
      iPlayer >= int(fPlayers[std::size_t(iPlaylist)].size()))
    throw ERangeError(FormatText(Translate("Invalid player %d-%d"), {iPlaylist + 1, iPlayer + 1}));
  return fPlayers[std::size_t(iPlaylist)][std::size_t(iPlayer)];
}

// Slot 0 exists but is refused, because valid numbers run from 1 to the configured count.
TDHDRemote::TCartPlayerInfo& TDHDRemote::CartPlayerInfo(int iPlayer) {
  if (iPlayer < 1 || iPlayer >= int(fCartPlayers.size()))
    throw ERangeError(FormatText(Translate("Invalid cart player %d"), {iPlayer}));
  return fCartPlayers[std::size_t(iPlayer)];
}

// Without a logger the text is dropped, so callers need not check for one.
void TDHDRemote::Log(TLogCategory iCategory, const QString& iText) {
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(iCategory, iText, false);
}

TDHDConsoleType TDHDRemote::GetConsoleType() {
  return ReadLocked(fConsoleType);
}

// This setter and the others that affect the console connection or its assignments report their
// change as kRestartChanged; SetConsoleConfig is the exception.
void TDHDRemote::SetConsoleType(TDHDConsoleType iValue) {
  SetField(fConsoleType, kRestartChanged, iValue);
}

TCommunicationMode TDHDRemote::GetCommunicationMode() {
  return ReadLocked(fCommunicationMode);
}

void TDHDRemote::SetCommunicationMode(TCommunicationMode iValue) {
  SetField(fCommunicationMode, kRestartChanged, iValue);
}

QString TDHDRemote::GetSerialPort() {
  return ReadLocked(fSerialPort);
}

void TDHDRemote::SetSerialPort(const QString& iValue) {
  SetField(fSerialPort, kRestartChanged, iValue);
}

QString TDHDRemote::GetHostname() {
  return ReadLocked(fHostname);
}

void TDHDRemote::SetHostname(const QString& iValue) {
  SetField(fHostname, kRestartChanged, iValue);
}

int TDHDRemote::GetTCPPort() {
  return ReadLocked(fTCPPort);
}

void TDHDRemote::SetTCPPort(int iValue) {
  SetField(fTCPPort, kRestartChanged, iValue);
}

QString TDHDRemote::GetXP5File() {
  return ReadLocked(fXP5File);
}

void TDHDRemote::SetXP5File(const QString& iValue) {
  TUpdateGuard guard(*this);
  // Setting the same path again does nothing, so a file changed on disk under the same name is not
  // read again this way.
  if (fXP5File == iValue) return;
  SetField(fXP5File, kRestartChanged, iValue);
  // Has to follow SetField, since the load takes the path from fXP5File. The guard spans both, so
  // readers do not see the new path with the old project.
  LoadXP5Project();
}

int TDHDRemote::GetXPDeviceIndex() {
  return ReadLocked(fXP5DeviceIndex);
}

void TDHDRemote::SetXPDeviceIndex(int iValue) {
  TUpdateGuard guard(*this);
  if (fXP5DeviceIndex == iValue) return;
  SetField(fXP5DeviceIndex, kRestartChanged, iValue);
  // The index selects what is loaded from the file, so a new one needs a fresh load just as a new
  // path does.
  LoadXP5Project();
}

TDHDPlayerConfig TDHDRemote::GetPlayerConfig(int iPlaylist, int iPlayer) {
  TReadGuard guard(*this);
  return PlayerInfo(iPlaylist, iPlayer).Config;
}

void TDHDRemote::SetPlayerConfig(int iPlaylist, int iPlayer, const TDHDPlayerConfig& iValue) {
  // The guard covers the lookup as well as the write, because SetField works on a reference into
  // the player table. A bad index raises before anything is changed.
  TUpdateGuard guard(*this);
  SetField(PlayerInfo(iPlaylist, iPlayer).Config, kRestartChanged, iValue);
}

TDHDCartwallConfig TDHDRemote::GetCartwallConfig() {
  return ReadLocked(fCartwall);
}

void TDHDRemote::SetCartwallConfig(const TDHDCartwallConfig& iValue) {
  SetField(fCartwall, kRestartChanged, iValue);
}

TDHDCartPlayerConfig TDHDRemote::GetCartPlayerConfig(int iPlayer) {
  TReadGuard guard(*this);
  return CartPlayerInfo(iPlayer).Config;
}

void TDHDRemote::SetCartPlayerConfig(int iPlayer, const TDHDCartPlayerConfig& iValue) {
  TUpdateGuard guard(*this);
  SetField(CartPlayerInfo(iPlayer).Config, kRestartChanged, iValue);
}

TDHDVTConfig TDHDRemote::GetVTConfig(TDHDVTChannel iChannel) {
  TReadGuard guard(*this);
  // The bounds-checked at() turns an enum value outside the table into an exception instead of a
  // stray read.
  return fVT.at(std::size_t(iChannel));
}

void TDHDRemote::SetVTConfig(TDHDVTChannel iChannel, const TDHDVTConfig& iValue) {
  TUpdateGuard guard(*this);
  SetField(fVT.at(std::size_t(iChannel)), kRestartChanged, iValue);
}

TDHDGlobalStateConfig TDHDRemote::GetGlobalStateConfig(TDHDGlobalState iState) {
  TReadGuard guard(*this);
  return fGlobalStates.at(std::size_t(iState));
}

void TDHDRemote::SetGlobalStateConfig(TDHDGlobalState iState, const TDHDGlobalStateConfig& iValue) {
  TUpdateGuard guard(*this);
  SetField(fGlobalStates.at(std::size_t(iState)), kRestartChanged, iValue);
}

Ref<IConfigValues> TDHDRemote::GetConsoleConfig() {
  TReadGuard guard(*this);
  // The caller gets a copy made under the lock. Changes to it have no effect on the remote until
  // they are passed to SetConsoleConfig.
  const Ref<IConfigValues> result = CreateConfigValues();
  result->Assign(fConsoleValues);
  return result;
}

void TDHDRemote::SetConsoleConfig(const Ref<IConfigValues>& iValue) {
  TUpdateGuard guard(*this);
  // The old values are cleared first, so a null argument simply leaves the configuration empty.
  fConsoleValues->Clear();
  if (iValue) fConsoleValues->Assign(iValue);
  // Test window settings only: a running remote goes on as it is.
  AddChanged(1);
}

// Addresses run from 0 to MAX_DHD_ADDRESS inclusive. Each has two commands, at index 1 for on and
// index 0 for off; storing and loading use the same order.
QString TDHDRemote::GetLogicCommand(int iIndex, bool iState) {
  TReadGuard guard(*this);
  if (iIndex < 0 || iIndex > MAX_DHD_ADDRESS)
    throw ERangeError(FormatText(Translate("Invalid logic address %d"), {iIndex}));
  return fLogicCommands[std::size_t(iIndex)][iState ? 1 : 0];
}

void TDHDRemote::SetLogicCommand(int iIndex, bool iState, const QString& iValue) {
  TUpdateGuard guard(*this);
  if (iIndex < 0 || iIndex > MAX_DHD_ADDRESS)
    throw ERangeError(FormatText(Translate("Invalid logic address %d"), {iIndex}));
  SetField(fLogicCommands[std::size_t(iIndex)][iState ? 1 : 0], kRestartChanged, iValue);
}

void TDHDRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseRemote::SaveToConfigValues(oValues);
  // Brings the tables to the current playout configuration first, so keys are written for exactly
  // the players that exist now.
  UpdatePlayerInfo();
  for (std::size_t i = 0; i < fPlayers.size(); ++i)
    for (std::size_t j = 0; j < fPlayers[i].size(); ++j) {
      const TDHDPlayerConfig& config = fPlayers[i][j].Config;
      // Both numbers count from 0: the second player of the first playlist has the prefix
      // "Player_0_1_".
      const QString prefix = QStringLiteral("Player_%1_%2_").arg(i).arg(j);
      WriteFaderKeys(*oValues, prefix, config.StartLogic, config.PFLLogic, config.FaderChannel, config.Fader);
      TDHDPlayerOptions::ToConfigValues(*oValues, config.Options, TDHDPlayerOptions::AllValues(), prefix);
      WriteStateLogics(*oValues, prefix, config.StateLogic);
    }
  WriteFaderKeys(*oValues, QStringLiteral("Cartwall"), fCartwall.StartLogic, fCartwall.PFLLogic,
                 fCartwall.FaderChannel, fCartwall.Fader);
  // Starts at 1 to leave out the unused slot 0, so the number in the key is the cart player's own
  // number.
  for (std::size_t n = 1; n < fCartPlayers.size(); ++n) {
    const TDHDCartPlayerConfig& config = fCartPlayers[n].Config;
    const QString prefix = QStringLiteral("CartPlayer_%1_").arg(n);
    oValues->WriteInteger(prefix + QStringLiteral("StartLogic"), config.StartLogic);
    // Stored as the enum's key text rather than its number, which LoadFromConfigValues turns back
    // with FromKey.
    oValues->WriteString(prefix + QStringLiteral("StartLogicType"),
                         TEnum<TDHDLogicType>::ToKey(config.StartLogicType));
    WriteStateLogics(*oValues, prefix, config.StateLogic);
  }
  for (std::size_t c = 0; c < fVT.size(); ++c) {
    const QString prefix = QStringLiteral("VT_%1_").arg(kVTKeys[c]);
    oValues->WriteInteger(prefix + QStringLiteral("StartLogic"), fVT[c].StartLogic);
    oValues->WriteInteger(prefix + QStringLiteral("FaderChannel"), fVT[c].FaderChannel);
    oValues->WriteInteger(prefix + QStringLiteral("Fader"), fVT[c].Fader);
  }
  for (std::size_t s = 0; s < fGlobalStates.size(); ++s) {
    const QString prefix = QStringLiteral("State_%1_").arg(kGlobalStateKeys[s]);
    oValues->WriteInteger(prefix + QStringLiteral("Logic"), fGlobalStates[s].Logic);
    TDHDGlobalStateOptions::ToConfigValues(*oValues, fGlobalStates[s].Options,
                                           TDHDGlobalStateOptions::AllValues(), prefix);
  }
  // Most addresses may have no command, so only non-empty ones are written: an on command for
  // address 12 becomes "LogicOn12".
  for (std::size_t a = 0; a < fLogicCommands.size(); ++a) {
    if (!fLogicCommands[a][1].isEmpty())
      oValues->WriteString(QStringLiteral("LogicOn%1").arg(a), fLogicCommands[a][1]);
    if (!fLogicCommands[a][0].isEmpty())
      oValues->WriteString(QStringLiteral("LogicOff%1").arg(a), fLogicCommands[a][0]);
  }
  oValues->WriteValues(kConsolePrefix, fConsoleValues);
}

// Reads what SaveToConfigValues writes, under the same keys. The tables are resized before the
// loops, so stored settings of players beyond the present counts are not read.
void TDHDRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseRemote::LoadFromConfigValues(iValues);
  UpdatePlayerInfo();
  for (std::size_t i = 0; i < fPlayers.size(); ++i)
    for (std::size_t j = 0; j < fPlayers[i].size(); ++j) {
      TDHDPlayerConfig& config = fPlayers[i][j].Config;
      const QString prefix = QStringLiteral("Player_%1_%2_").arg(i).arg(j);
      ReadFaderKeys(*iValues, prefix, config.StartLogic, config.PFLLogic, config.FaderChannel, config.Fader);
      // The fallback is the option set of a newly made config, not the one in use, so options
      // missing from the values return to their defaults.
      config.Options = TDHDPlayerOptions::FromConfigValues(*iValues, TDHDPlayerConfig().Options,
                                                           TDHDPlayerOptions::AllValues(), prefix);
      ReadStateLogics(*iValues, prefix, config.StateLogic);
    }
  ReadFaderKeys(*iValues, QStringLiteral("Cartwall"), fCartwall.StartLogic, fCartwall.PFLLogic,
                fCartwall.FaderChannel, fCartwall.Fader);
  for (std::size_t n = 1; n < fCartPlayers.size(); ++n) {
    TDHDCartPlayerConfig& config = fCartPlayers[n].Config;
    const QString prefix = QStringLiteral("CartPlayer_%1_").arg(n);
    config.StartLogic = iValues->ReadInteger(prefix + QStringLiteral("StartLogic"), 0);
    // ltPulse is the fallback for a start logic type that cannot be converted.
    config.StartLogicType = TEnum<TDHDLogicType>::FromKey(
        iValues->ReadString(prefix + QStringLiteral("StartLogicType")), ltPulse);
    ReadStateLogics(*iValues, prefix, config.StateLogic);
  }
  for (std::size_t c = 0; c < fVT.size(); ++c) {
    const QString prefix = QStringLiteral("VT_%1_").arg(kVTKeys[c]);
    fVT[c].StartLogic = iValues->ReadInteger(prefix + QStringLiteral("StartLogic"), 0);
    fVT[c].FaderChannel = iValues->ReadInteger(prefix + QStringLiteral("FaderChannel"), 0);
    fVT[c].Fader = iValues->ReadInteger(prefix + QStringLiteral("Fader"), 0);
  }
  for (std::size_t s = 0; s < fGlobalStates.size(); ++s) {
    const QString prefix = QStringLiteral("State_%1_").arg(kGlobalStateKeys[s]);
    fGlobalStates[s].Logic = iValues->ReadInteger(prefix + QStringLiteral("Logic"), 0);
    fGlobalStates[s].Options =
        TDHDGlobalStateOptions::FromConfigValues(*iValues, {}, TDHDGlobalStateOptions::AllValues(), prefix);
  }
  // Goes through all addresses and both states, even though only filled ones are stored, so that
  // commands held from before the load are replaced too.
  for (std::size_t a = 0; a < fLogicCommands.size(); ++a) {
    fLogicCommands[a][1] = iValues->ReadString(QStringLiteral("LogicOn%1").arg(a));
    fLogicCommands[a][0] = iValues->ReadString(QStringLiteral("LogicOff%1").arg(a));
  }
  fConsoleValues->Assign(iValues->ReadValues(kConsolePrefix));
  // Loads unconditionally, unlike the setters, which skip an unchanged value.
  LoadXP5Project();
}

void TDHDRemote::LoadXP5Project() {
  // Cleared before anything else, so that with an empty path or after a failed load the fader
  // queries act as if there were no project, whatever fXP5 still holds. A load error is logged and
  // not passed on: a setter or LoadFromConfigValues completes and the remote keeps its other
  // settings.
  fXP5Loaded = false;
  if (fXP5File.isEmpty()) return;
  try {
    fXP5.Load(fXP5File, fXP5DeviceIndex);
    fXP5Loaded = true;
  } catch (const Exception& error) {
    Log(lcError, FormatText(Translate("Error loading %s: %s"), {fXP5File, error.Message()}));
  }
}

int TDHDRemote::GetFaderCount() {
  TReadGuard guard(*this);
  return fXP5Loaded ? int(fXP5.Faders.size()) : 0;
}

namespace {

// Without a project the result is null for whatever index is asked, and the getters turn that into
// false or 0. With one, the index counts from 0 and a bad one raises: eight faders allow 0 to 7.
// The pointer leads into the project's fader list, so it may be used only while the caller's read
// guard is held.
const TXP5Fader* ProjectFader(const TDHDXP5& iProject, bool iLoaded, int iFader) {
  if (!iLoaded) return nullptr;
  if (iFader < 0 || iFader >= int(iProject.Faders.size()))
    throw ERangeError(FormatText(Translate("Invalid fader %d"), {iFader}));
  return &iProject.Faders[std::size_t(iFader)];
}

}  // namespace

bool TDHDRemote::GetFaderOn(int iFader) {
  TReadGuard guard(*this);
  const TXP5Fader* fader = ProjectFader(fXP5, fXP5Loaded, iFader);
  return fader && fader->IsOn;
}

bool TDHDRemote::GetFaderPFL(int iFader) {
  TReadGuard guard(*this);
  const TXP5Fader* fader = ProjectFader(fXP5, fXP5Loaded, iFader);
  return fader && fader->PFL;
}

// A result of 0 can simply mean that no project is loaded; GetFaderCount tells the two apart, as
// it is 0 then.
int TDHDRemote::GetFaderChannel(int iFader) {
  TReadGuard guard(*this);
  const TXP5Fader* fader = ProjectFader(fXP5, fXP5Loaded, iFader);
  return fader ? fader->Channel : 0;
}

int TDHDRemote::GetFaderLevel(int iFader) {
  TReadGuard guard(*this);
  const TXP5Fader* fader = ProjectFader(fXP5, fXP5Loaded, iFader);
  return fader ? fader->Level : 0;
}

Ref<IStrings> TDHDRemote::GetFaderChannels() {
  TReadGuard guard(*this);
  const Ref<IStrings> result = Instance()->GetFactory()->CreateStrings();
  if (fXP5Loaded)
    for (const TXP5FaderChannel& channel : fXP5.FaderChannels)
      result->Add(QStringLiteral("%1=%2").arg(channel.Index).arg(channel.ChannelLabel));
  return result;
}

// iIndex is compared with the channel's own Index, not with its position in the list. The first
// match counts; an unknown index or no project gives an empty text, not an error.
QString TDHDRemote::GetFaderChannelLabel(int iIndex) {
  TReadGuard guard(*this);
  if (fXP5Loaded)
    for (const TXP5FaderChannel& channel : fXP5.FaderChannels)
      if (channel.Index == iIndex) return channel.ChannelLabel;
  return {};
}
