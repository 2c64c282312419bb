/*
 * Runs the playback state that audio sources share: the public methods take the lock, compare and
 * store state, then call a Do hook that a subclass fills. Start takes an idle source to scheduled
 * or playing; Pause, Stop, the end of the audio and the end of a fade take a playing one back
 * through FinishPlayback, which closes the logs and runs the stop actions. Events and passed
 * markers arrive with QueueMessage and HandleCuePoint, and SendChangeMessage empties the queue
 * they fill.
 */
#include "Playlist/TBaseAudioSource.h"

#include "Playlist/IActionList.h"
#include "Playlist/ICueData.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/TCueData.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"

#include <utility>

const TInstanceObjectClass& TBaseAudioSource::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseAudioSource, TUpdateObject>(QStringLiteral("TBaseAudioSource"), {});
  return info;
}

TBaseAudioSource::TBaseAudioSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                                   const QString& iPlaybackDeviceID, Ref<TCueData> iCueData)
    : TUpdateObject(iInstance),
      fItem(iItem),
      fPlaybackDeviceID(iPlaybackDeviceID),
      fCueData(iCueData ? std::move(iCueData) : MakeRef<TCueData>(iInstance)) {
  fCueData->SetSharedLock(Mutex());
}

TBaseAudioSource::~TBaseAudioSource() {
  MarkDeleting();
}

// The queue observes both the marker list and the item, if there is one. DoProcessMessage passes
// on the item's messages only, so a subclass that wants to react to marker changes must override
// it.
std::unique_ptr<TMessageQueue> TBaseAudioSource::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  queue->BeginObserve(fCueData.Get());
  if (fItem) queue->BeginObserve(fItem.Get());
  return queue;
}

void TBaseAudioSource::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  if (fItem && iMessage->GetSender() == fItem->GetObjectID()) DoProcessItemMessage(iMessage);
}

void TBaseAudioSource::SendChangeMessage() {
  TUpdateObject::SendChangeMessage();
  // Handlers may queue more while these go out: take them one at a time.
  while (!fPendingMessages.empty()) {
    // The message is held and taken off the list before observers see it, so a handler that gets
    // back here neither sends it twice nor upsets the iteration.
    const Ref<IBaseMessage> message = fPendingMessages.front();
    fPendingMessages.erase(fPendingMessages.begin());
    NotifyObservers(message);
  }
}

void TBaseAudioSource::QueueMessage(const QString& iMessageType, const QVariantList& iData) {
  fPendingMessages.push_back(MakeRef<TBaseMessage>(iMessageType, iData, GetObjectID()));
}

Ref<IPlaylistItem> TBaseAudioSource::GetItem() {
  return ReadLocked(fItem);
}

std::uint8_t TBaseAudioSource::GetRegion() {
  return ReadLocked(fRegion);
}

void TBaseAudioSource::SetRegion(std::uint8_t iValue) {
  SetField(fRegion, kAllChanged, iValue);
}

void TBaseAudioSource::SetOptions(const TAudioSourceOptions& iValue) {
  TUpdateGuard guard(*this);
  if (iValue != fOptions) WithOptions(iValue);
}

// As in the volume, tempo and pitch setters, the field is stored before the hook runs, and an
// equal value returns early: while the field has its initial 0, setting 0 does not reach the hook.
void TBaseAudioSource::SetAmplification(float iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fAmplification) return;
  fAmplification = iValue;
  DoSetAmplification(iValue);
}

void TBaseAudioSource::SetVolume(float iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fVolume) return;
  fVolume = iValue;
  DoSetVolume(iValue);
}

void TBaseAudioSource::SetTempo(float iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fTempo) return;
  fTempo = iValue;
  DoSetTempo(iValue);
}

void TBaseAudioSource::SetPitch(float iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fPitch) return;
  fPitch = iValue;
  DoSetPitch(iValue);
}

TPlaylistItemOptions TBaseAudioSource::ItemOptions() {
  return fItem->GetOptions();
}

TPlaylistItemType TBaseAudioSource::ItemType() {
  return fItem->GetItemType();
}

bool TBaseAudioSource::ItemWantsLogging() {
  // The item is tested before ItemOptions, which by default dereferences it.
  return fOptions.Contains(asoLogging) && fItem && !ItemOptions().Contains(pioNoLogging);
}

void TBaseAudioSource::Start(const TAudioStartTarget& iAt) {
  TUpdateGuard guard(*this);
  if (fIsPlaying) return;
  // A scheduled source is not yet playing, so Start may be called again: a new target replaces the
  // old schedule, while an immediate start skips this block and leaves fStartScheduled set for
  // DoStart to see. When DoScheduleStart returns false, the source starts at once.
  if (!iAt.IsImmediate() && CanStartAt(iAt)) {
    CancelScheduledStart();
    if (DoScheduleStart(iAt)) {
      fStartScheduled = true;
      return;
    }
  }
  if (fOptions.Contains(asoLogging))
    if (const Ref<INotifyItemStarted> notified = Supports<INotifyItemStarted>(fItem))
      notified->ItemStarted(Ref<IAudioSource>(this));
  // The flags change only after DoStart returns; if it throws, the source does not count as
  // playing and no log entry is opened.
  DoStart();
  fStartScheduled = false;
  fIsPlaying = true;
  fStartTime = Clock().Ticks();
  if (ItemWantsLogging())
    fLoggingTicket = Instance()->GetLogger()->StartLog(fItem, fRegion, fPlaybackDeviceID);
  if (fOptions.Contains(asoWorkActionLists) && fItem) fItem->GetStartActions()->ExecuteAsync(0, 0);
}

void TBaseAudioSource::CancelScheduledStart() {
  // The flag is cleared before the hook runs, so a repeated call does nothing.
  if (!std::exchange(fStartScheduled, false)) return;
  DoCancelScheduledStart();
}

// A pause ends the log entries and runs the stop actions just as a stop does, so a later Start
// opens a new entry and runs the start actions again.
void TBaseAudioSource::Pause() {
  TUpdateGuard guard(*this);
  CancelScheduledStart();
  if (!fIsPlaying) return;
  fIsPlaying = false;
  DoPause();
  FinishPlayback();
}

void TBaseAudioSource::Stop() {
  TUpdateGuard guard(*this);
  CancelScheduledStart();
  if (!fIsPlaying) return;
  EndStopped();
}

// Needs the lock and a playing source, which its callers check first.
void TBaseAudioSource::EndStopped() {
  fIsPlaying = false;
  DoStop();
  FinishPlayback();
}

void TBaseAudioSource::FinishPlayback() {
  EndTrackMarkerLog();
  fLoggingTicket = nullptr;
  if (fOptions.Contains(asoWorkActionLists) && fItem) fItem->GetStopActions()->ExecuteAsync(0, 0);
}

void TBaseAudioSource::EndTrackMarkerLog() {
  fCurrentTrackMarkerLoggingTicket = nullptr;
}

void TBaseAudioSource::FadeOut(TTimeValue iDuration) {
  TUpdateGuard guard(*this);
  if (fIsPlaying) DoFadeOut(iDuration);
}

void TBaseAudioSource::Reset() {
  TUpdateGuard guard(*this);
  DoReset();
}

void TBaseAudioSource::DoReset() {
  // Without a cueable item nothing happens. With one, the subclass must supply DoSetPosition,
  // since the default raises.
  if (fItem && fItem->IsCueable()) DoSetPosition(fItem->GetEffectiveCuePosition(ptCueIn));
}

void TBaseAudioSource::ChangeDevices(const TPlaybackDeviceArray&) {
  throw Exception(QStringLiteral("ChangeDevices: not supported"));
}

void TBaseAudioSource::SetCueData(const Ref<ICueData>& iValue) {
  TUpdateGuard guard(*this);
  // The marker list object stays the same and only its content is synced, which keeps the shared
  // lock and the queue's observation in place.
  fCueData->Sync(iValue, true);
}

TTimeValue TBaseAudioSource::GetDuration() {
  TReadGuard guard(*this);
  return DoGetDuration();
}

TTimeValue TBaseAudioSource::GetPosition() {
  TReadGuard guard(*this);
  return DoGetPosition();
}

void TBaseAudioSource::SetPosition(TTimeValue iValue) {
  TUpdateGuard guard(*this);
  DoSetPosition(iValue);
}

void TBaseAudioSource::SetVolumeEnvelope(const Ref<IEnvelope>& iValue) {
  TUpdateGuard guard(*this);
  DoSetVolumeEnvelope(iValue);
}

QString TBaseAudioSource::GetDynamicTitle() {
  TReadGuard guard(*this);
  return DoGetDynamicTitle();
}

TTimeValue TBaseAudioSource::DoGetDuration() {
  throw Exception(QStringLiteral("Source is not cueable"));
}

TTimeValue TBaseAudioSource::DoGetPosition() {
  throw Exception(QStringLiteral("Source is not cueable"));
}

void TBaseAudioSource::DoSetPosition(TTimeValue) {
  throw Exception(QStringLiteral("Source is not cueable"));
}

QString TBaseAudioSource::DoGetDynamicTitle() {
  throw Exception(QStringLiteral("Source does not support dynamic titles."));
}

void TBaseAudioSource::DoEOF() {
  // The source has stopped before the event is queued, so observers hear of the end after the logs
  // are closed.
  if (fIsPlaying) EndStopped();
  QueueMessage(kAudioSourceEOF);
}

void TBaseAudioSource::DoEndOfFade() {
  if (fIsPlaying) EndStopped();
  QueueMessage(kAudioSourceEndOfFade);
}

void TBaseAudioSource::HandleCuePoint(const Ref<ICueDataItem>& iItem) {
  if (IsDeleting() || !iItem) return;
  if (Supports<IEOFWarningCueDataItem>(iItem)) {
    QueueMessage(kAudioSourceEOFWarning);
  } else if (const Ref<ITrackCueDataItem> track = Supports<ITrackCueDataItem>(iItem)) {
    if (!ItemWantsLogging()) return;
    // The previous track's ticket is dropped first: the assignment below would otherwise start
    // track B's log while track A's was still open.
    EndTrackMarkerLog();
    // The track is logged as the file it names (no import tasks: the log needs no file read).
    const Ref<IFilePlaylistItem> logged = CreateFilePlaylistItem(Instance(), track->GetFilename(), {});
    logged->SetTitle(track->GetTitle());
    logged->SetArtist(track->GetArtist());
    logged->SetDatabaseID(track->GetDatabaseID());
    // Type and options come from the source's item, so the track is logged under the same settings
    // as the item that contains it.
    logged->SetItemType(ItemType());
    logged->SetOptions(ItemOptions());
    fCurrentTrackMarkerLoggingTicket =
        Instance()->GetLogger()->StartLog(Ref<IPlaylistItem>(logged), fRegion, fPlaybackDeviceID);
  } else if (const Ref<IActionsCueDataItem> actions = Supports<IActionsCueDataItem>(iItem)) {
    if (fOptions.Contains(asoWorkActionLists)) actions->GetActions()->ExecuteAsync(0, 0);
  }
}
