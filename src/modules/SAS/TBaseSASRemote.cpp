/*
 * Holds the settings and the fader state of a SAS remote and turns operations on named sources
 * into console commands. An operation takes a guard, resolves the source name to a fader number
 * through fActiveSources, and hands the bytes to SendFrame; the status and level getters read
 * fFaderInfo instead and send nothing. The player bindings in fPlayerConfig follow the playout
 * configuration and are resized before they are saved, loaded or used for activation. Activation
 * then subscribes the message queue to the bound players and the cartwall.
 */
#include "modules/SAS/TBaseSASRemote.h"

#include "modules/Playout/IPlaylistPlayerControl.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/IVTModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/ObserveVoiceTracking.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TThreadMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

#include <algorithm>

namespace {

// Change bit of the remote's settings that need no restart.
constexpr std::uint32_t kSettingsChanged = 1;

// Both indices go into the key counted from 0: the second player of the first playlist has
// "Player_0_1_SourceName", although error messages call it 1-2. Changing the format would orphan
// stored settings.
QString PlayerKey(int iPlaylist, int iPlayer, const QString& iName) {
  return QStringLiteral("Player_%1_%2_%3").arg(iPlaylist).arg(iPlayer).arg(iName);
}

}  // namespace

// Lists only the settings with a fixed name. Those whose keys carry a number (players, other
// sources, GPI commands) are written and read by SaveToConfigValues and LoadFromConfigValues, so a
// new setting belongs in one place or the other.
const TInstanceObjectClass& TBaseSASRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseSASRemote, TBaseRemote>(
      QStringLiteral("TBaseSASRemote"),
      {PersistentFieldsAttribute(
          {PersistentString(&TBaseSASRemote::fCartwallSource, QStringLiteral("CartwallSource")),
           PersistentString(&TBaseSASRemote::fVTPlayerASource, QStringLiteral("VTPlayerASource")),
           PersistentString(&TBaseSASRemote::fVTPlayerBSource, QStringLiteral("VTPlayerBSource")),
           PersistentString(&TBaseSASRemote::fVTMicSource, QStringLiteral("VTMicSource")),
           PersistentEnumSetList(&TBaseSASRemote::fCartwallOptions, QStringLiteral("CartwallOptions"),
                                 QStringLiteral("None"))})});
  return info;
}

// The player slots are sized here already, so that a binding can be set on a new remote before any
// configuration has been loaded.
TBaseSASRemote::TBaseSASRemote(const Ref<IInstanceData>& iInstance) : TBaseRemote(iInstance) {
  ApplyFieldDefaults(ClassInfo());
  ResetFaders();
  SizePlayerConfig();
}

TBaseSASRemote::~TBaseSASRemote() = default;

// The queue carries the name of the concrete class. What is observed here depends on the instance
// alone; the players and the cartwall are added in DoActivate.
std::unique_ptr<TMessageQueue> TBaseSASRemote::CreateMessageQueue() {
  auto queue = std::make_unique<TThreadMessageQueue>(Instance(), tpNormal, false, ClassType().Name());
  if (const Ref<IObservable> instance = Supports<IObservable>(Instance()))
    queue->BeginObserve(instance.Get());
  // "VT_START" starts the poll of the voice-tracking levels.
  ObserveVoiceTracking(*queue, Instance());
  return queue;
}

// False also when the instance has no voice-tracking module.
bool TBaseSASRemote::VoiceTrackingStarted() const {
  const Ref<IVTModule> voiceTracking = GetModule<IVTModule>(Instance(), false);
  return voiceTracking && voiceTracking->IsStarted();
}

// Resizing first makes the keys match the present playout layout: players added since the last
// load are written with their defaults, and removed ones are left out.
void TBaseSASRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  SizePlayerConfig();
  TBaseRemote::SaveToConfigValues(oValues);
  for (int playlist = 0; playlist < int(fPlayerConfig.size()); ++playlist)
    for (int player = 0; player < int(fPlayerConfig[playlist].size()); ++player) {
      const TSASPlayerConfig& config = fPlayerConfig[playlist][player];
      oValues->WriteString(PlayerKey(playlist, player, QStringLiteral("SourceName")), config.SourceName);
      // Both options are written even when off, because loading takes a missing key as on.
      for (const TSASPlayerOption option : {spoPFL, spoUsePause})
        oValues->WriteOnOff(PlayerKey(playlist, player, TEnum<TSASPlayerOption>::ToKey(option)),
                            config.Options.Contains(option));
    }
  // The keys are numbered from 0 without gaps, as loading stops at the first number that has no
  // source.
  for (int i = 0; i < fOtherSources.size(); ++i)
    oValues->WriteString(QStringLiteral("OtherSource%1").arg(i), fOtherSources[i]);
  // Only GPIs with a command get a key, numbered from 1 like the GPIs themselves: the array
  // element 0 is stored as "GPI_1_On". Loading sets the others to empty.
  for (int i = 0; i < SAS_MAX_GPI; ++i) {
    if (!fGPIOnCommand[i].isEmpty())
      oValues->WriteString(QStringLiteral("GPI_%1_On").arg(i + 1), fGPIOnCommand[i]);
    if (!fGPIOffCommand[i].isEmpty())
      oValues->WriteString(QStringLiteral("GPI_%1_Off").arg(i + 1), fGPIOffCommand[i]);
  }
}

// Replaces the present settings rather than merging into them: the options and the other sources
// are emptied before reading, and a GPI command without a key becomes empty.
void TBaseSASRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseRemote::LoadFromConfigValues(iValues);
  SizePlayerConfig();
  for (int playlist = 0; playlist < int(fPlayerConfig.size()); ++playlist)
    for (int player = 0; player < int(fPlayerConfig[playlist].size()); ++player) {
      TSASPlayerConfig& config = fPlayerConfig[playlist][player];
      config.SourceName = iValues->ReadString(PlayerKey(playlist, player, QStringLiteral("SourceName")));
      config.Options = {};
      // A missing key counts as on, so a configuration that never mentioned a player gives it both
      // options.
      for (const TSASPlayerOption option : {spoPFL, spoUsePause})
        if (iValues->ReadOnOff(PlayerKey(playlist, player, TEnum<TSASPlayerOption>::ToKey(option)), true))
          config.Options.Include(option);
    }
  fOtherSources.clear();
  for (int i = 0;; ++i) {
    const QString source = iValues->ReadString(QStringLiteral("OtherSource%1").arg(i));
    // An empty name marks the end of the list; the loop has no other exit.
    if (source.isEmpty()) break;
    fOtherSources.append(source);
  }
  for (int i = 0; i < SAS_MAX_GPI; ++i) {
    fGPIOnCommand[i] = iValues->ReadString(QStringLiteral("GPI_%1_On").arg(i + 1));
    fGPIOffCommand[i] = iValues->ReadString(QStringLiteral("GPI_%1_Off").arg(i + 1));
  }
}

// Subscribes to the players that have a source and to the cartwall. An instance that is no playout
// instance has neither, and the remote is then activated without them.
void TBaseSASRemote::DoActivate() {
  TBaseRemote::DoActivate();
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(Instance());
  if (!playout) return;
  SizePlayerConfig();
  // Observing needs no undoing: the players belong to their playlists and may go before the remote
  // stops, observers are kept once, and a stopped remote ignores what they send.
  const int controls = std::min(playout->GetPlaybackControlCount(), int(fPlayerConfig.size()));
  for (int playlist = 0; playlist < controls; ++playlist) {
    const Ref<IPlaybackControl> control = playout->GetPlaybackControl(playlist);
    // The configured and the existing number of players may differ, so the smaller one keeps both
    // indices valid; the playlists are limited the same way above.
    const int players = std::min(control->GetPlayerCount(), int(fPlayerConfig[playlist].size()));
    for (int player = 0; player < players; ++player)
      if (!fPlayerConfig[playlist][player].SourceName.isEmpty())
        MessageQueue()->BeginObserve(Supports<IObservable>(control->GetPlayer(player)).Get());
  }
  MessageQueue()->BeginObserve(Supports<IObservable>(playout->GetCartwallControl()).Get());
}

QString TBaseSASRemote::GetPlayerSourceName(int iPlaylist, int iPlayer) {
  // The guard comes before PlayerConfig, which takes no lock itself and returns a reference into
  // fPlayerConfig. The other three player accessors keep the same order.
  TReadGuard guard(*this);
  return PlayerConfig(iPlaylist, iPlayer).SourceName;
}

void TBaseSASRemote::SetPlayerSourceName(int iPlaylist, int iPlayer, const QString& iValue) {
  TUpdateGuard guard(*this);
  SetField(PlayerConfig(iPlaylist, iPlayer).SourceName, kSettingsChanged, iValue);
}

TSASPlayerOptions TBaseSASRemote::GetPlayerOptions(int iPlaylist, int iPlayer) {
  TReadGuard guard(*this);
  return PlayerConfig(iPlaylist, iPlayer).Options;
}

void TBaseSASRemote::SetPlayerOptions(int iPlaylist, int iPlayer, const TSASPlayerOptions& iValue) {
  TUpdateGuard guard(*this);
  SetField(PlayerConfig(iPlaylist, iPlayer).Options, kSettingsChanged, iValue);
}

QString TBaseSASRemote::GetGPIOnCommand(int iIndex) {
  // The check has to precede the array access: GPI 1 lives in element 0 and GPI 64 in element 63.
  // It compares with a constant only and needs no lock.
  CheckGPIIndex(iIndex);
  return ReadLocked(fGPIOnCommand[iIndex - 1]);
}

void TBaseSASRemote::SetGPIOnCommand(int iIndex, const QString& iValue) {
  CheckGPIIndex(iIndex);
  SetField(fGPIOnCommand[iIndex - 1], kSettingsChanged, iValue);
}

QString TBaseSASRemote::GetGPIOffCommand(int iIndex) {
  CheckGPIIndex(iIndex);
  return ReadLocked(fGPIOffCommand[iIndex - 1]);
}

void TBaseSASRemote::SetGPIOffCommand(int iIndex, const QString& iValue) {
  CheckGPIIndex(iIndex);
  SetField(fGPIOffCommand[iIndex - 1], kSettingsChanged, iValue);
}

QStringList TBaseSASRemote::GetOtherSources() {
  return ReadLocked(fOtherSources);
}

void TBaseSASRemote::SetOtherSources(const QStringList& iValue) {
  SetField(fOtherSources, kSettingsChanged, iValue);
}

QString TBaseSASRemote::GetVTPlayerASource() {
  return ReadLocked(fVTPlayerASource);
}

void TBaseSASRemote::SetVTPlayerASource(const QString& iValue) {
  SetField(fVTPlayerASource, kSettingsChanged, iValue);
}

QString TBaseSASRemote::GetVTPlayerBSource() {
  return ReadLocked(fVTPlayerBSource);
}

void TBaseSASRemote::SetVTPlayerBSource(const QString& iValue) {
  SetField(fVTPlayerBSource, kSettingsChanged, iValue);
}

QString TBaseSASRemote::GetVTMicSource() {
  return ReadLocked(fVTMicSource);
}

void TBaseSASRemote::SetVTMicSource(const QString& iValue) {
  SetField(fVTMicSource, kSettingsChanged, iValue);
}

TSASCartwallOptions TBaseSASRemote::GetCartwallOptions() {
  return ReadLocked(fCartwallOptions);
}

void TBaseSASRemote::SetCartwallOptions(const TSASCartwallOptions& iValue) {
  SetField(fCartwallOptions, kSettingsChanged, iValue);
}

QStringList TBaseSASRemote::GetAllSources() {
  TReadGuard guard(*this);
  QStringList sources;
  const auto add = [&](const QString& iName) {
    if (iName.isEmpty()) return;
    const auto less = [](const QString& iLeft, const QString& iRight) {
      return iLeft.compare(iRight, Qt::CaseInsensitive) < 0;
    };
    // A binary search finds the insertion place, which keeps the list sorted as it grows and puts
    // a duplicate right at that place. The spelling added first stays: "Mic", "CD1", "mic" gives
    // "CD1", "Mic". The order of the calls below therefore decides whose spelling is shown.
    const auto place = std::lower_bound(sources.begin(), sources.end(), iName, less);
    if (place != sources.end() && place->compare(iName, Qt::CaseInsensitive) == 0) return;
    sources.insert(place, iName);
  };
  for (const QString& name : fOtherSources) add(name);
  for (const auto& players : fPlayerConfig)
    for (const TSASPlayerConfig& player : players) add(player.SourceName);
  for (const QString* name : {&fCartwallSource, &fVTPlayerASource, &fVTPlayerBSource, &fVTMicSource})
    add(*name);
  return sources;
}

// Answers 0 for an unknown source where the operations below raise, so a caller can test whether a
// source is on a fader.
int TBaseSASRemote::GetFader(const QString& iSourceName) {
  TReadGuard guard(*this);
  return FindFader(iSourceName);
}

void TBaseSASRemote::SendCommand(std::uint16_t iCommand, const QByteArray& iData) {
  TReadGuard guard(*this);
  SendFrame(iCommand, iData);
}

void TBaseSASRemote::SetFaderInputGain(const QString& iSourceName, int iLevel) {
  TReadGuard guard(*this);
  // Resolved before the first frame is built, so an unknown source raises with nothing sent.
  const std::uint8_t fader = RequireFader(iSourceName);
  SendFrame(SAS_SET_FADER_INPUT_GAIN, SASBytes({fader, iLevel}));
  // Asks for the gain now in force. The requested value is not stored here; fFaderInfo is left to
  // what the console reports.
  SendFrame(SAS_GET_FADER_INPUT_GAIN, SASBytes({fader}));
}

void TBaseSASRemote::SetFaderLevel(const QString& iSourceName, int iLevel, int iFadeTime) {
  TReadGuard guard(*this);
  const std::uint8_t fader = RequireFader(iSourceName);
  // The fade time is a 16-bit count, high byte first, as the cartwall's fader commands send it.
  SendFrame(SAS_SET_FADER_LEVEL, SASBytes({fader, iLevel, iFadeTime >> 8, iFadeTime}));
  SendFrame(SAS_GET_FADER_LEVEL, SASBytes({fader}));
}

void TBaseSASRemote::SetPrelisten1On(const QString& iSourceName) {
  TReadGuard guard(*this);
  // RequireFader runs while the arguments are evaluated, so its exception comes before SendFrame
  // is entered.
  SendFrame(SAS_SET_PRELISTEN1_ON, SASBytes({RequireFader(iSourceName)}));
}

void TBaseSASRemote::SetPrelisten1Off(const QString& iSourceName) {
  TReadGuard guard(*this);
  SendFrame(SAS_SET_PRELISTEN1_OFF, SASBytes({RequireFader(iSourceName)}));
}

void TBaseSASRemote::SetGPI(int iNumber, int iValue) {
  TReadGuard guard(*this);
  // GPIs belong to no source, hence no fader lookup: number 5 with value 1 sends the data bytes 4
  // and 1.
  SendFrame(SAS_SET_GPI, SASBytes({iNumber - 1, iValue}));
}

void TBaseSASRemote::SetFaderStart(const QString& iSourceName, int iStatus) {
  TReadGuard guard(*this);
  SendFrame(SAS_SET_FADER_START, SASBytes({RequireFader(iSourceName), iStatus}));
}

void TBaseSASRemote::FetchFaderStatus(const QString& iSourceName) {
  TReadGuard guard(*this);
  SendFrame(SAS_GET_FADERSTATUS, SASBytes({RequireFader(iSourceName)}));
}

int TBaseSASRemote::GetFaderStatus(const QString& iSourceName) {
  TReadGuard guard(*this);
  // A fader with no report since its last reset answers 0, which cannot be told from a reported 0.
  // The same holds for GetFaderLevel.
  return fFaderInfo[RequireFader(iSourceName)].Status;
}

void TBaseSASRemote::FetchFaderLevel(const QString& iSourceName) {
  TReadGuard guard(*this);
  SendFrame(SAS_GET_FADER_LEVEL, SASBytes({RequireFader(iSourceName)}));
}

int TBaseSASRemote::GetFaderLevel(const QString& iSourceName) {
  TReadGuard guard(*this);
  return fFaderInfo[RequireFader(iSourceName)].Level;
}

// Fader 0 stands for "none", so the map must never bind a source to it. Takes no lock; the
// operations above call it, directly or through RequireFader, with their guard held.
std::uint8_t TBaseSASRemote::FindFader(const QString& iSourceName) const {
  // An unbound source never resolves, even when the console names a fader with blanks only.
  return iSourceName.isEmpty() ? 0 : fActiveSources.value(iSourceName, 0);
}

std::uint8_t TBaseSASRemote::RequireFader(const QString& iSourceName) const {
  const std::uint8_t fader = FindFader(iSourceName);
  if (fader == 0) throw Exception(FormatText(Translate("SAS: Unknown source: \"%s\""), {iSourceName}));
  return fader;
}

// Finds the player a source is bound to, with its playlist and player index; without a match the
// result stays as constructed. Names are compared exactly, including case. An empty name would
// match an unbound player, so the caller must pass a real one.
TBaseSASRemote::TFoundPlayer TBaseSASRemote::FindPlayer(const QString& iSourceName) {
  TFoundPlayer found;
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(Instance());
  if (!playout) return found;
  const int controls = std::min(playout->GetPlaybackControlCount(), int(fPlayerConfig.size()));
  // Within a playlist the first player counts; a later playlist wins over an earlier one.
  for (int playlist = 0; playlist < controls; ++playlist) {
    const auto& players = fPlayerConfig[playlist];
    const auto match = std::find_if(players.begin(), players.end(), [&](const TSASPlayerConfig& iConfig) {
      return iConfig.SourceName == iSourceName;
    });
    if (match == players.end()) continue;
    const int player = int(match - players.begin());
    const Ref<IPlaybackControl> control = playout->GetPlaybackControl(playlist);
    // The binding exists but the playlist has fewer players; an earlier playlist's match then
    // stays in force. Later matches in this playlist have higher indices and would fail too.
    if (player >= control->GetPlayerCount()) continue;
    found = {control->GetPlayer(player), playlist, player};
  }
  return found;
}

// Returns the fader to its defaults except for LevelSum, which is carried over the reset and must
// be saved before the assignment overwrites it.
void TBaseSASRemote::ResetFader(std::uint8_t iFader) {
  TSASFaderInfo& info = fFaderInfo[iFader];
  const std::int32_t levelSum = info.LevelSum;
  info = {};
  info.LevelSum = levelSum;
}

// Names and fader data are cleared under one guard, so no other thread holding a guard sees a name
// that leads to a blank fader. Afterwards RequireFader raises for every source until
// fActiveSources is filled again.
void TBaseSASRemote::ResetFaders() {
  TUpdateGuard guard(*this);
  fActiveSources.clear();
  // The cast keeps the index intact as long as the table has at most 256 entries.
  for (int fader = 0; fader < int(fFaderInfo.size()); ++fader) ResetFader(std::uint8_t(fader));
}

// Fits the slots to the playout configuration. Resizing keeps the bindings that still have a
// place, drops those beyond the new counts and adds unbound slots without options. Negative counts
// become 0, and a playlist without an entry in PlayerCount gets no players: 3 playlists with the
// counts 2 and 4 give 2, 4 and 0 slots.
void TBaseSASRemote::SizePlayerConfig() {
  const TPlayoutConfig config = Instance()->GetPlayoutConfig();
  fPlayerConfig.resize(std::size_t(std::max(config.PlaybackControlCount, 0)));
  for (std::size_t playlist = 0; playlist < fPlayerConfig.size(); ++playlist)
    fPlayerConfig[playlist].resize(
        playlist < config.PlayerCount.size() ? std::size_t(std::max(config.PlayerCount[playlist], 0)) : 0);
}

TSASPlayerConfig& TBaseSASRemote::PlayerConfig(int iPlaylist, int iPlayer) {
  // The playlist is checked first, since the last test indexes fPlayerConfig with it. The message
  // counts from 1: playlist 0, player 2 is reported as "Player 1-3".
  if (iPlaylist < 0 || iPlaylist >= int(fPlayerConfig.size()) || iPlayer < 0 ||
      iPlayer >= int(fPlayerConfig[iPlaylist].size()))
    throw ERangeError(FormatText(Translate("Player %d-%d is out of range"), {iPlaylist + 1, iPlayer + 1}));
  return fPlayerConfig[iPlaylist][iPlayer];
}

void TBaseSASRemote::CheckGPIIndex(int iIndex) {
  if (iIndex < 1 || iIndex > SAS_MAX_GPI)
    throw ERangeError(FormatText(Translate("GPI %d is out of range"), {iIndex}));
}

void TBaseSASRemote::ExecuteCommand(const QString& iCommand) {
  Instance()->GetRemoteController()->ExecuteCommand(iCommand);
}

// Without a logger the text is dropped, so logging never stops the caller for want of one.
void TBaseSASRemote::Log(TLogCategory iCategory, const QString& iText) {
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(iCategory, iText, false);
}
