/*
 * Keeps one player's item, its on-air and pre-listen (PFL) source controls and the devices both
 * play on, and turns what happens to them into state changes and messages. Source controls, the
 * item, the device configuration and the remote controller report through the message queue to
 * DoProcessMessage, which moves the player's state or passes the news on. SetState and
 * SendPlayerMessage carry the result outwards, marked with the player's identity. Volume, fade and
 * option values are kept here and copied to the source controls by ApplySettings. InitializePlayer
 * has to run after construction, because device lookup needs the ID it builds.
 */
#include "modules/Playout/TPlayerControl.h"

#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/PlaybackDeviceArrays.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"

#include <exception>
#include <utility>

namespace {

// DoProcessMessage compares incoming types with these texts, so a spelling that differs from the
// sender's makes the message pass unnoticed.
const QString kPlayerExecuteMessage = QStringLiteral("EXECUTE");
const QString kPlayerItemChangeMessage = QStringLiteral("PLAYLISTITEM_CHANGE");
const QString kPlayerDeviceConfigChangeMessage = QStringLiteral("AUDIODEVICECONFIG_CHANGE");

void SetSourceControlOption(TSourceControlOptions& ioOptions, TSourceControlOption iOption, bool iOn) {
  if (iOn)
    ioOptions.Include(iOption);
  else
    ioOptions.Exclude(iOption);
}

}  // namespace

const TInstanceObjectClass& TPlayerControl::ClassInfo() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const auto info =
      TInstanceObjectClass::Declare<TPlayerControl, TUpdateObject>(QStringLiteral("TPlayerControl"), {});
  return info;
}

TPlayerControl::TPlayerControl(const Ref<IInstanceData>& iInstance, TPlayerType iPlayerType, int iParentIndex,
                               int iIndex)
    : TUpdateObject(iInstance),
      fParentIndex(iParentIndex),
      fOptions(kDefaultPlayerControlOptions),
      fPlayerType(iPlayerType),
      fIndex(iIndex) {}

TPlayerControl::~TPlayerControl() {
  // Comes first so that DoProcessMessage, which tests IsDeleting, ignores messages that still
  // arrive during the teardown.
  MarkDeleting();
  try {
    // An exception leaving a destructor would end the program, hence the catch around the close.
    DoClose();
  } catch (const std::exception&) {
    // The PFL off of a dying player cannot fail in a way anyone could act on.
  }
  // The ID is empty until InitializePlayer has run, and then there are no nodes of this player to
  // delete. Deleting by prefix also covers the pre-listen node, whose name is the same ID followed
  // by _PFL.
  if (const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig();
      config && !fDeviceConfigID.isEmpty())
    config->DeleteNodesByPrefix(adtPlayback, fDeviceConfigID);
}

void TPlayerControl::InitializePlayer() {
  // The ID has to exist before UpdateDevices, which looks up both device lists by it.
  fDeviceConfigID = BuildDeviceConfigID();
  RegisterDeviceNodes();
  UpdateDevices();
}

std::unique_ptr<TMessageQueue> TPlayerControl::CreateMessageQueue() {
  // Only the sources that last as long as the player are observed here, each if the instance has
  // one. Source controls come and go with the items and are added by ObserveSourceControl.
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  if (const Ref<IRemoteController> remote = Instance()->GetRemoteController())
    queue->BeginObserve(remote.Get());
  if (const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig()) queue->BeginObserve(config.Get());
  return queue;
}

void TPlayerControl::SetOnPlayerCommand(TPlayerControlPlayerCommandEvent iHandler) {
  TUpdateGuard guard(*this);
  fOnPlayerCommand = std::move(iHandler);
}

void TPlayerControl::SetOnCanOpen(TPlayerControlCanOpenEvent iHandler) {
  TUpdateGuard guard(*this);
  fOnCanOpen = std::move(iHandler);
}

void TPlayerControl::SetOnOpen(TPlayerControlOpenEvent iHandler) {
  TUpdateGuard guard(*this);
  fOnOpen = std::move(iHandler);
}

// Messages -----------------------------------------------------------------------------------------

QVariantList TPlayerControl::PlayerMessageData(const QVariantList& iData) const {
  // The identity takes the first three places and the elements of iData follow flat, not as a
  // nested list. A state change thus has type, parent index and index at 0 to 2, the old state at
  // 3, the new one at 4 and the item at 5.
  QVariantList data{static_cast<int>(fPlayerType), fParentIndex, fIndex};
  data.append(iData);
  return data;
}

void TPlayerControl::SendPlayerMessage(const QString& iType, const QVariantList& iData) {
  SendMessageWithData(iType, PlayerMessageData(iData));
}

QVariant TPlayerControl::ItemData() const {
  // Wrapped as a reference to the base interface, so a receiver has to ask the variant for exactly
  // that type. Without an item the variant holds a null reference.
  return QVariant::fromValue(Ref<IBasePlaylistItem>(fItem));
}

void TPlayerControl::SetState(TPlayerState iValue) {
  if (iValue == fState) return;
  // The state is already the new one when the message goes out, and the old one survives only in
  // the message. Setting the same state again sends nothing.
  const TPlayerState old = std::exchange(fState, iValue);
  AddChanged(kPlayerChangedState);
  SendPlayerMessage(kPlayerControlStateChange, {static_cast<int>(old), static_cast<int>(iValue), ItemData()});
}

void TPlayerControl::SendChangeMessage() {
  // Read before the base call, so the decisions below rest on the flags as they were on entry,
  // whatever sending does to them.
  const std::uint32_t changes = PendingChanges();
  TUpdateObject::SendChangeMessage();
  if (changes == 0) return;
  SendPlayerMessage(kPlayerControlChange);
  if ((changes & kPlayerChangedSources) != 0) SendMessage(kLevelInfoChange);
}

void TPlayerControl::IncUpdateState() {
  TUpdateObject::IncUpdateState();
  if ((PendingChanges() & (kPlayerChangedVolume | kPlayerChangedSettings)) != 0) ApplySettings();
}

void TPlayerControl::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  if (IsDeleting()) return;
  const QString type = iMessage->GetMessageType();
  const std::int64_t sender = iMessage->GetSender();
  // Senders are compared with the controls held now, so a late message from a control since
  // released or replaced matches neither and has no effect on the state.
  const bool fromOnAir = fOnAirSourceControl && sender == fOnAirSourceControl->GetObjectID();
  const bool fromPFL = fPFLSourceControl && sender == fPFLSourceControl->GetObjectID();
  if (type == kPlayerExecuteMessage) {
    ExecuteCommand(iMessage->GetData(0).toString());
  } else if (type == kPlayerControlBuildReady) {
    // A build result that arrives after the player has left psLoading is dropped.
    if (fState == psLoading) TakeBuildResult(iMessage);
  } else if (type == kSourceControlEOF && fromOnAir && IsPlayingOrFading(fState)) {
    // The stop message precedes the state change, so it is sent while the player still counts as
    // playing. A second end message finds psEOF and does nothing.
    SendPlayerMessage(kPlayerControlStop, {iMessage->GetData(0).toDouble(), ItemData()});
    SetState(psEOF);
  } else if (type == kSourceControlStartNext && fromOnAir && IsPlayingOrFading(fState)) {
    // Passing Start Next changes the answers of IsActive and IsAfterStartNext while fState stays
    // the same, so the change has to be announced explicitly.
    AddChanged(kAllChanged);
  } else if (type == kSourceControlFade && fromOnAir && fState == psPlaying) {
    // A fade reported by the source control is not a manual one. IsActive depends on this flag to
    // keep such an item active until its Start Next.
    fWasManualFade = false;
    SetState(psFading);
  } else if (type == kSourceControlEOFWarning && fromOnAir) {
    SendPlayerMessage(kPlayerControlEOFWarning);
  } else if (type == kSourceControlEOF && fromPFL && fOptions.Contains(poAutoStopPFL)) {
    DoSetPFL(false);
  } else if (type == kPlayerItemChangeMessage) {
    SendMessage(kPlayerControlItemChange);
  } else if (type == kPlayerDeviceConfigChangeMessage) {
    // Each new player announces its nodes: taken by every player there already, start-up grew
    // with the square of the players.
    if (iMessage->GetDataCount() == 0 || iMessage->GetData(0).toUInt() != IAudioDeviceConfig::kNodesAdded)
      UpdateDevices();
  }
}

// Devices and settings -----------------------------------------------------------------------------

namespace {

// One locker for each device the player can play on (devices without one hold nothing). The
// no-audio device has nothing to open ahead of a start: held, it would only keep its output
// mixing silence for nobody (the silent pre-listen of a station without a pre-listen device).
std::vector<Ref<IDeviceLocker>> LockDevices(const TPlaybackDeviceArray& iPlayable) {
  std::vector<Ref<IDeviceLocker>> lockers;
  for (const Ref<IPlaybackDevice>& device : iPlayable)
    if (const Ref<ILockablePlaybackDevice> lockable = Supports<ILockablePlaybackDevice>(device))
      if (device->GetID() != kNoAudioDeviceID) lockers.push_back(lockable->GetLocker());
  return lockers;
}

QString DeviceNames(const TPlaybackDeviceArray& iPlayable) {
  QStringList names;
  for (const Ref<IPlaybackDevice>& device : iPlayable) names.append(device->GetDisplayName());
  return names.isEmpty() ? Translate("no device") : names.join(QStringLiteral(", "));
}

// A source that cannot move (or fails to) keeps its old devices.
void MoveSourceControl(const Ref<ISourceControl>& iControl, const TPlaybackDeviceArray& iDevices) {
  if (!iControl) return;
  // A failure ends here, so UpdateDevices still goes on to the pre-listen side when the on-air
  // source could not move.
  try {
    const Ref<IAudioSource> source = iControl->GetSource();
    if (source->CanChangeDevices(iDevices)) source->ChangeDevices(iDevices);
  } catch (const std::exception&) {
  }
}

}  // namespace

void TPlayerControl::UpdateDevices() {
  const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig();
  if (!config) return;
  // The old lists are kept for the comparisons below: a source is moved only if its own list
  // changed.
  const TPlaybackDeviceArray oldOnAir = fOnAirDevices;
  const TPlaybackDeviceArray oldPFL = fPFLDevices;
  fOnAirDevices = config->GetPlaybackDevices(fDeviceConfigID);
  fPFLDevices = config->GetPlaybackDevices(fDeviceConfigID + QStringLiteral("_PFL"));
  const int activeRegions = Instance()->GetActiveRegionCount();
  // The active regions narrow only what is locked and logged. The source control gets the full
  // list, and a change of regions alone renews the lockers without moving a source.
  const TPlaybackDeviceArray onAirPlayable = PlayableDevices(fOnAirDevices, activeRegions);
  // The new lockers are collected before the assignment lets go of the old ones, so a device in
  // both sets is held throughout.
  fOnAirDeviceLockers = LockDevices(onAirPlayable);
  fPFLDeviceLockers = LockDevices(PlayableDevices(fPFLDevices, activeRegions));
  if (!SamePlaybackDeviceArrays(oldOnAir, fOnAirDevices)) {
    // What the player opened (its locker opened the device, or logged why it could not).
    Instance()->GetLogger()->SystemLog(
        lcInfo, FormatText(Translate("%s plays on %s"), {fDeviceConfigID, DeviceNames(onAirPlayable)}), false);
    MoveSourceControl(fOnAirSourceControl, fOnAirDevices);
  }
  if (!SamePlaybackDeviceArrays(oldPFL, fPFLDevices)) MoveSourceControl(fPFLSourceControl, fPFLDevices);
}

void TPlayerControl::ApplySettings() {
  if (fOnAirSourceControl) {
    TUpdateGuard guard(*fOnAirSourceControl);
    fOnAirSourceControl->SetVolume(fVolume);
    fOnAirSourceControl->SetEOFWarning(fEOFWarning);
    fOnAirSourceControl->SetFadeDuration(fFadeDuration);
    // The current options are read, changed and written back, so those not named here keep their
    // values.
    TSourceControlOptions options = fOnAirSourceControl->GetOptions();
    SetSourceControlOption(options, scoLogging, fOptions.Contains(poLogging));
    // Either switch is enough: with fAutoFadeOut off and poAutoFadeOut set, the control still
    // fades out by itself.
    SetSourceControlOption(options, scoAutoFadeOut, fAutoFadeOut || fOptions.Contains(poAutoFadeOut));
    SetSourceControlOption(options, scoLoop, fOptions.Contains(poLoopAudio));
    fOnAirSourceControl->SetOptions(options);
  }
  // Pre-listen takes only volume, fade duration and looping; the end warning, logging and
  // automatic fade-out are set for the on-air control alone.
  if (fPFLSourceControl) {
    TUpdateGuard guard(*fPFLSourceControl);
    fPFLSourceControl->SetVolume(fVolume);
    fPFLSourceControl->SetFadeDuration(fFadeDuration);
    TSourceControlOptions options = fPFLSourceControl->GetOptions();
    SetSourceControlOption(options, scoLoop, fOptions.Contains(poLoopAudio));
    fPFLSourceControl->SetOptions(options);
  }
}

void TPlayerControl::ObserveSourceControl(const Ref<ISourceControl>& iControl) {
  MessageQueue()->BeginObserve(iControl.Get());
}

void TPlayerControl::ReleaseSourceControl(Ref<ISourceControl>& ioControl) {
  if (!ioControl) return;
  // Observation ends while the reference still keeps the control alive. The queue can be null, and
  // then only the reference is dropped.
  if (MessageQueue()) MessageQueue()->EndObserve(ioControl.Get());
  ioControl = nullptr;
}

// Getters --------------------------------------------------------------------------------------------

TTimeValue TPlayerControl::GetPosition() {
  TReadGuard guard(*this);
  return fOnAirSourceControl ? fOnAirSourceControl->GetPosition() : 0;
}

Ref<IAudioSource> TPlayerControl::GetSource() {
  TReadGuard guard(*this);
  return fOnAirSourceControl ? fOnAirSourceControl->GetSource() : nullptr;
}

Ref<IAudioSource> TPlayerControl::GetPFLSource() {
  return GetPFLSourceControl()->GetSource();
}

bool TPlayerControl::IsAfterStartNext() {
  TReadGuard guard(*this);
  return fOnAirSourceControl && fOnAirSourceControl->IsAfterStartNext();
}

// Active means that the item still holds back its successor. A playing item does so until its
// Start Next; a fading one only if the fade was not manual and a Start Next above 0 is still
// ahead. A manual fade therefore ends the activity at once.
bool TPlayerControl::IsActive() {
  TReadGuard guard(*this);
  if (!fOnAirSourceControl) return false;
  if (fState == psPlaying) return !fOnAirSourceControl->IsAfterStartNext();
  if (fState == psFading)
    return !fWasManualFade && fItem && fItem->IsCueable() &&
           fItem->GetEffectiveCuePosition(ptStartNext) > 0 && !fOnAirSourceControl->IsAfterStartNext();
  return false;
}

// The on-air control decides while it plays or fades, otherwise the pre-listen one if it is on.
// With a display end of 180 and a warning of 10, the answer turns true just above 170, not at 170
// itself.
bool TPlayerControl::IsAfterEOFWarning() {
  TReadGuard guard(*this);
  if (!fItem || !fItem->IsCueable()) return false;
  Ref<ISourceControl> control;
  if (IsPlayingOrFading(fState) && fOnAirSourceControl)
    control = fOnAirSourceControl;
  else if (fPFL)
    control = fPFLSourceControl;
  return control && control->GetPosition() > fItem->GetEffectiveDisplayEnd() - fEOFWarning;
}

void TPlayerControl::GetLevels(TLevelArray& oLevels) {
  TReadGuard guard(*this);
  // Pre-listen levels take precedence while it is on. A control without level information empties
  // the array, so the caller keeps no old values.
  const Ref<ISourceControl> control = fPFL && fPFLSourceControl ? fPFLSourceControl : fOnAirSourceControl;
  if (const Ref<ILevelInfo> levels = Supports<ILevelInfo>(control))
    levels->GetLevels(oLevels);
  else
    oLevels.clear();
}

void TPlayerControl::CanOpen(const Ref<IPlaylistItem>& iItem, bool& oAccept) {
  // Called through a local copy, so a handler replaced by SetOnCanOpen meanwhile does not disturb
  // this call. Without a handler oAccept keeps the caller's value.
  TPlayerControlCanOpenEvent handler = ReadLocked(fOnCanOpen);
  if (handler) handler(this, iItem, oAccept);
}

void TPlayerControl::Open(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata,
                          const Ref<ISourceControl>& iSourceControl) {
  TPlayerControlOpenEvent handler = ReadLocked(fOnOpen);
  if (handler) handler(this, iItem, iMetadata, iSourceControl);
}

void TPlayerControl::ReleaseItem() {
  TUpdateGuard guard(*this);
  // Has to come before fItem is cleared, since the queue needs the item's pointer to end the
  // observation.
  if (fItem && MessageQueue()) MessageQueue()->EndObserve(fItem.Get());
  fItem = nullptr;
  fMetadata = nullptr;
}

void TPlayerControl::SetPFL(bool iValue) {
  // Only a real change becomes a command; asking for the present state does nothing.
  const bool pfl = GetPFL();
  if (iValue && !pfl)
    ExecutePlayerCommand(pcPFLOn);
  else if (!iValue && pfl)
    ExecutePlayerCommand(pcPFLOff);
}

double TPlayerControl::PlayedSeconds() {
  // Gives 0 once the on-air control is gone, so the played time has to be read before the control
  // is released.
  return fOnAirSourceControl ? fOnAirSourceControl->GetPlaybackDuration() : 0;
}
