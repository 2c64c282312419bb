/*
 * Drives one item's audio source through the stopped, playing, fading, paused and EOF states.
 * Calls from the owner and messages from the source meet in the same state field, which decides
 * whether each has an effect. Source events become messages for the owner, a loop restart or the
 * end of the playback. DoStarted and DoStopped bracket a playback, so a path that leaves playing
 * or fading has to call DoStopped exactly once. Changes of the item are applied to the source
 * again by ApplyItemSettings.
 */
#include "modules/Playout/TBaseSourceControl.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/ICueData.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TCueData.h"
#include "Playlist/TEOFWarningCueDataItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TBaseMutexInstanceObject.h"
#include "Classes/Objects/TDefaultMessageQueue.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

const TInstanceObjectClass& TBaseSourceControl::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseSourceControl, TUpdateObject>(
      QStringLiteral("TBaseSourceControl"), {});
  return info;
}

TBaseSourceControl::TBaseSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                                       const TPlaybackDeviceArray& iDevices, TTimeValue iEOFWarning)
    : TUpdateObject(iInstance), fItem(iItem) {
  // Set before TakeSource, whose ApplyItemSettings derives the warning position from it.
  fEOFWarning = iEOFWarning;
  TakeSource(fItem->BuildSource(iDevices));
}

// Plays regions of several items as one source. A silence item takes the place of fItem, so the
// code that asks the item for cues, fades and its lock works unchanged.
TBaseSourceControl::TBaseSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IMultiPlaylist>& iItems,
                                       const TByteSet& iRegions, const Ref<IPlaybackDevice>& iDevice,
                                       const Ref<IPlaybackDeviceList>&)
    : TUpdateObject(iInstance), fItem(CreateSilencePlaylistItem(iInstance)) {
  TakeSource(
      Ref<IAudioSource>(MultiSourceBuilderOf(iDevice)->BuildMultiSource(fItem, iItems, iRegions, false)));
}

void TBaseSourceControl::TakeSource(const Ref<IAudioSource>& iSource) {
  // The control runs on its item's lock (a playlist's items share the playlist's): its handlers
  // read the item while holding its own lock, and the playback control asks it for its state
  // while holding the playlist's, so two locks would be taken in both orders.
  if (const auto* item = dynamic_cast<const TBaseMutexInstanceObject*>(fItem.Get())) ReplaceLock(item->Mutex());
  fChangeMessage = kSourceControlChange;
  fSource = iSource;
  // Null when the source offers no levels; GetLevels then returns an empty array.
  fSourceLevelInfo = Supports<ILevelInfo>(fSource);
  fIsCueable = fItem->IsCueable();
  if (fIsCueable) {
    fSource->Reset();
    fDuration = fSource->GetDuration();
    // The duration found by the source is written to the item before ApplyItemSettings asks the
    // item for its effective end.
    fItem->SetDuration(fDuration);
  }
  // Has to exist before ApplyItemSettings, which positions it and adds it to the cue data.
  fEOFWarningCueDataItem = MakeRef<TEOFWarningCueDataItem>(Instance());
  ApplyItemSettings();
}

TBaseSourceControl::~TBaseSourceControl() {
  EndPlaybackOnRelease();
  MarkDeleting();
}

void TBaseSourceControl::EndPlaybackOnRelease() {
  // Runs once: a derived destructor may call it while its own part of the object still exists, and
  // the call from the base destructor then does nothing.
  if (std::exchange(fReleased, true)) return;
  try {
    TUpdateGuard guard(*this);
    if (IsPlayingOrFading(fState)) DoStopped();
  } catch (const std::exception&) {
    // A destructor cannot pass on what the log or the instance's counters raised.
  }
}

// Needs fItem and fSource to be set, as it observes both; DoProcessMessage tells them apart by the
// sender's ID.
std::unique_ptr<TMessageQueue> TBaseSourceControl::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  queue->BeginObserve(fItem.Get());
  queue->BeginObserve(fSource.Get());
  return queue;
}

void TBaseSourceControl::InitOptions(const TSourceControlOptions& iOptions) {
  SetOptions(iOptions);
}

bool TBaseSourceControl::IsPlaying() {
  return fSource->GetIsPlaying();
}

TTimeValue TBaseSourceControl::GetPosition() {
  TReadGuard guard(*this);
  return fIsCueable ? fSource->GetPosition() : 0;
}

void TBaseSourceControl::SetPosition(TTimeValue iValue) {
  TUpdateGuard guard(*this);
  if (!fIsCueable) return;
  fSource->SetPosition(iValue);
  // Play refuses scsEOF, so a new position has to move the control to scsPaused before it can be
  // started again.
  if (fState == scsEOF) SetState(scsPaused);
}

void TBaseSourceControl::SetOptions(const TSourceControlOptions& iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fOptions) return;
  // The options that differ in either direction: going from {logging, loop} to {loop, auto-rewind}
  // gives {logging, auto-rewind}.
  const TSourceControlOptions changed = (iValue - fOptions) + (fOptions - iValue);
  fOptions = iValue;
  TAudioSourceOptions sourceOptions = fSource->GetOptions();
  // Touches only flags that changed, so options set on the source by other means survive.
  const auto mirror = [&](TSourceControlOption iOption, TAudioSourceOption iSourceOption) {
    if (!changed.Contains(iOption)) return;
    if (iValue.Contains(iOption))
      sourceOptions.Include(iSourceOption);
    else
      sourceOptions.Exclude(iSourceOption);
  };
  mirror(scoLogging, asoLogging);
  mirror(scoWorkActionLists, asoWorkActionLists);
  mirror(scoLoop, asoLoop);
  fSource->SetOptions(sourceOptions);
  AddChanged(kAllChanged);
}

void TBaseSourceControl::SetVolume(float iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fVolume) return;
  fVolume = iValue;
  // During a fade only fVolume changes; RestartLoop and the cue-out marker hand it to the source
  // later.
  if (fState != scsFading) fSource->SetVolume(iValue);
  AddChanged(1);
}

void TBaseSourceControl::SetEOFWarning(TTimeValue iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fEOFWarning) return;
  fEOFWarning = iValue;
  // Moves the warning marker in the source's cue data, or leaves it out when the new value is 0 or
  // less.
  ApplyItemSettings();
  AddChanged(kAllChanged);
}

double TBaseSourceControl::GetElapsedSeconds() const {
  // Ticks are milliseconds: a start at 5000 read at 7500 gives 2.5 s.
  return static_cast<double>(Clock().Ticks() - fStartTickCount) / 1000.0;
}

TTimeValue TBaseSourceControl::GetPlaybackDuration() {
  TReadGuard guard(*this);
  return GetElapsedSeconds();
}

bool TBaseSourceControl::IsAfterEOFWarning() {
  TReadGuard guard(*this);
  return fEOFWarning > 0 && fIsCueable && IsPlayingOrFading(fState) &&
         fSource->GetPosition() > fEOFWarningPosition;
}

// Records the state and marks the change only; calling DoStarted or DoStopped is up to the caller.
void TBaseSourceControl::SetState(TSourceControlState iValue) {
  if (iValue == fState) return;
  fState = iValue;
  AddChanged(kAllChanged);
}

void TBaseSourceControl::StartPlayback() {
  // Asked before Start, which takes a scheduled start over.
  const bool scheduled = fSource->IsStartScheduled();
  fStartTime = Instance()->FakeNow();
  // A scheduled start may already have moved the source on, so the position noted when it was
  // scheduled is used.
  if (fIsCueable) fStartPosition = scheduled ? fScheduledStartPosition : fSource->GetPosition();
  fAfterStartNext = false;
  fSource->Start();
  fStartTickCount = Clock().Ticks();
  if (scheduled && fIsCueable) {
    // A scheduled start that has begun counts from the frame where it began.
    const TTimeValue played = std::max<TTimeValue>(fSource->GetPosition() - fStartPosition, 0);
    // Scheduled at position 10 and taken over at 12.5, played is 2.5: the start time goes back by
    // 2.5 s, expressed in days, and the tick count by 2500.
    fStartTime -= played / kSecsPerDay;
    fStartTickCount -= std::llround(played * 1000);
  }
  DoStarted();
}

void TBaseSourceControl::Play(const TAudioStartTarget& iAt) {
  TUpdateGuard guard(*this);
  if (fState != scsStopped && fState != scsPaused) return;
  if (!iAt.IsImmediate() && fSource->CanStartAt(iAt)) {
    fScheduledStartPosition = fIsCueable ? fSource->GetPosition() : 0;
    fSource->Start(iAt);
    // The state stays as it is while the start is pending; if the source did not keep the
    // schedule, playback starts at once below.
    if (fSource->IsStartScheduled()) return;
  }
  StartPlayback();
  SetState(scsPlaying);
}

bool TBaseSourceControl::CanPlayAt(const TAudioStartTarget& iAt) {
  TReadGuard guard(*this);
  return (fState == scsStopped || fState == scsPaused) && fSource->CanStartAt(iAt);
}

void TBaseSourceControl::Pause() {
  TUpdateGuard guard(*this);
  if (!IsPlayingOrFading(fState)) return;
  fSource->Pause();
  DoStopped();
  SetState(scsPaused);
}

void TBaseSourceControl::Stop() {
  TUpdateGuard guard(*this);
  const bool wasPlaying = IsPlayingOrFading(fState);
  {
    TUpdateGuard sourceGuard(*fSource);
    if (fSource->GetIsPlaying() || fSource->IsStartScheduled()) fSource->Stop();
    if (fIsCueable) fSource->Reset();
  }
  // A cancelled scheduled start had no DoStarted, so it gets no DoStopped either.
  if (wasPlaying) DoStopped();
  SetState(scsStopped);
}

void TBaseSourceControl::FadeOut() {
  TUpdateGuard guard(*this);
  InternalFadeOut(true);
}

void TBaseSourceControl::InternalFadeOut(bool iManual) {
  if (fState != scsPlaying) return;
  // The first length above 0 wins: the item's, then the owner's, then the instance's.
  TTimeValue length = fItem->GetFadeDuration();
  if (length <= 0) length = fFadeDuration;
  if (length <= 0) length = Instance()->GetDefaultFadeDuration();
  if (fIsCueable && !fOptions.Contains(scoLoop)) {
    const TTimeValue position = fSource->GetPosition();
    // Capped at what is left: at position 197 of 200 a 5 s fade becomes 3 s.
    length = std::min(length, fDuration - position);
    const TTimeValue cueOut = fItem->GetEffectiveCuePosition(ptCueOut);
    // An automatic fade at 100 with the cue-out at 104 lasts 4 s under goFadeOutToCueOut; without
    // it a 6 s fade is cut to 4 and a 2 s fade stays 2.
    if (!iManual && cueOut > position)
      length = Instance()->GetOptions().Contains(goFadeOutToCueOut) ? cueOut - position
                                                                    : std::min(cueOut - position, length);
  }
  // A position beyond the duration gives a negative rest, which becomes 0.
  fSource->FadeOut(std::max<TTimeValue>(length, 0));
  SetState(scsFading);
  SendMessage(kSourceControlFade);
}

void TBaseSourceControl::EndMon(TTimeValue iDuration) {
  TUpdateGuard guard(*this);
  if (!fIsCueable) return;
  {
    TUpdateGuard sourceGuard(*fSource);
    const TTimeValue length = iDuration < 0 ? Instance()->GetEndMonDuration() : iDuration;
    // With the playback end at 180 and a length of 10 this plays from 170; a length greater than
    // the end starts at 0.
    fSource->SetPosition(std::max<TTimeValue>(fItem->GetEffectivePlaybackEnd() - length, 0));
    // A control that rests (stopped, paused or at its end) starts its playback, so that every
    // DoStarted has its DoStopped; one that plays only has its source resumed.
    if (!fSource->GetIsPlaying()) {
      if (IsPlayingOrFading(fState))
        fSource->Start();
      else
        StartPlayback();
    }
  }
  SetState(scsPlaying);
}

void TBaseSourceControl::ApplyItemSettings() {
  if (!fIsCueable) return;
  const TTimeValue outro = fItem->GetEffectiveCuePosition(ptOutro);
  const TTimeValue reference = Instance()->GetOptions().Contains(goOutroEOFWarning) && outro > 0
                                   ? outro
                                   : fItem->GetEffectivePlaybackEnd();
  // A reference of 180 and a warning of 15 put the marker at 165; a warning longer than the item
  // is held at 0.
  fEOFWarningPosition = std::max<TTimeValue>(reference - fEOFWarning, 0);
  fEOFWarningCueDataItem->SetPosition(fEOFWarningPosition);
  // The warning marker goes into a separate cue data object, so it does not end up among the
  // item's own markers.
  const Ref<TCueData> cueData = MakeRef<TCueData>(Instance());
  if (const Ref<ICueData> itemCueData = fItem->GetCueData()) cueData->Assign(Ref<ISerializable>(itemCueData));
  if (fEOFWarning > 0) cueData->Add(Ref<IInterface>(fEOFWarningCueDataItem));
  fSource->SetCueData(cueData);
  // A start that waits (or has begun) stays where it is.
  if (fState == scsStopped && !fSource->IsStartScheduled()) fSource->Reset();
  fSource->SetAmplification(fItem->GetAmplification());
  if (fSource->IsCueable()) {
    fSource->SetTempo(fItem->GetTempo());
    fSource->SetPitch(fItem->GetPitch());
    fSource->SetVolumeEnvelope(fItem->GetVolumeEnvelope());
  }
}

void TBaseSourceControl::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  if (IsDeleting()) return;
  if (iMessage->GetSender() == fItem->GetObjectID()) {
    ApplyItemSettings();
    AddChanged(kAllChanged);
    return;
  }
  if (iMessage->GetSender() != fSource->GetObjectID()) return;
  const QString type = iMessage->GetMessageType();
  if (type == kAudioSourceEOF)
    HandleSourceEOF();
  else if (type == kAudioSourceEndOfFade)
    HandleEndOfFade();
  else if (type == kAudioSourceMarker)
    DoCueMarker(static_cast<TCuePositionType>(iMessage->GetData(0).toInt()));
  else if (type == kAudioSourceEOFWarning)
    SendMessage(kSourceControlEOFWarning);
}

// A source with this capability repeats without help, so the control must not restart it at the
// loop-out marker or the end as well.
bool TBaseSourceControl::LoopsByItself() {
  return fSource->GetCapabilities().Contains(ascLoop);
}

void TBaseSourceControl::EndReached() {
  SendMessageWithData(kSourceControlEOF, {GetElapsedSeconds()});
  // With auto-rewind, Stop also calls DoStopped, and the control ends in scsStopped instead of
  // scsEOF.
  if (fOptions.Contains(scoAutoRewind)) {
    Stop();
    return;
  }
  fSource->Pause();
  SetState(scsEOF);
  DoStopped();
}

void TBaseSourceControl::HandleSourceEOF() {
  // An end reported after a pause or stop is stale and must not end the playback a second time.
  if (!IsPlayingOrFading(fState)) return;
  if (fIsCueable && fOptions.Contains(scoLoop) && !LoopsByItself()) {
    RestartLoop();
    return;
  }
  EndReached();
}

void TBaseSourceControl::HandleEndOfFade() {
  // Looping is not considered here: a completed fade ends the playback even with scoLoop set.
  if (IsPlayingOrFading(fState)) EndReached();
}

void TBaseSourceControl::DoCueMarker(TCuePositionType iType) {
  switch (iType) {
    case ptLoopOut:
      if (fOptions.Contains(scoLoop) && !LoopsByItself()) RestartLoop();
      break;
    case ptStartNext:
      SendMessage(kSourceControlStartNext);
      fAfterStartNext = true;
      AddChanged(kAllChanged);
      break;
    case ptFadeOut:
      // Requires scsPlaying, so the marker leaves a fade that already runs alone; passing false
      // lets the length follow the cue-out.
      if (fState == scsPlaying && fOptions.Contains(scoAutoFadeOut)) InternalFadeOut(false);
      break;
    case ptCueOut:
      if (!IsPlayingOrFading(fState) || !fOptions.Contains(scoAutoCueOut)) break;
      // The cue-out can arrive during a fade, so the source gets its full volume back before it
      // loops or ends.
      fSource->SetVolume(fVolume);
      if (fIsCueable && fOptions.Contains(scoLoop) && !LoopsByItself())
        RestartLoop();
      else
        EndReached();
      break;
    default:
      break;
  }
}

// Bypasses StartPlayback, so the start time and tick count stay: a 10 s loop in its third round
// reports over 20 s played. Without a loop-in position above 0 the round begins where Reset puts
// the source.
void TBaseSourceControl::RestartLoop() {
  const TTimeValue loopIn = fItem->GetEffectiveCuePosition(ptLoopIn);
  if (loopIn <= 0)
    fSource->Reset();
  else
    fSource->SetPosition(loopIn);
  fSource->SetVolume(fVolume);
  fSource->Start();
}

void TBaseSourceControl::GetLevels(TLevelArray& oLevels) {
  if (fSourceLevelInfo)
    fSourceLevelInfo->GetLevels(oLevels);
  else
    oLevels.clear();
}
