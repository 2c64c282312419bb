/*
 * Drives one library channel on behalf of the playback base class. Volumes arrive in decibels and
 * are made linear here; amplification goes through an effect of its own, so fades and volume
 * changes leave it alone. The sync callbacks work only on the callback info and post messages,
 * which DoProcessMessage turns into calls of the virtual hooks. The constructor leaves the channel
 * at 0: a derived class has to create it and then run PrepareChannel before playback hooks are
 * used.
 */
#include "modules/Audio/TBaseBassSource.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/BassTools.h"
#include "modules/Audio/EBassAudio.h"
#include "modules/Audio/IBassAudioModule.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/TCueData.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Levels.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TBaseMutexInstanceObject.h"
#include "Classes/Objects/TMessageQueue.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioLastError.h"

#include <cmath>

const TInstanceObjectClass& TBaseBassSource::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseBassSource, TBaseAudioSource>(QStringLiteral("TBaseBassSource"), {});
  return info;
}

TBaseBassSource::TBaseBassSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                                 const QString& iPlaybackDeviceID)
    : TBaseAudioSource(iInstance, iItem, iPlaybackDeviceID),
      fModule(GetBassAudioModule(iInstance)),
      fCallbackInfo(std::make_unique<TBassCallbackInfo>()) {
  fCallbackInfo->Dispatcher = iInstance->GetMessageDispatcher().Get();
  // The source runs on its item's lock (a playlist's items share the playlist's), as its source
  // control does: its handlers read the item while holding their own lock, and players ask it for
  // positions while holding the playlist's, so two locks would be taken in both orders.
  if (const auto* item = dynamic_cast<const TBaseMutexInstanceObject*>(iItem.Get())) {
    ReplaceLock(item->Mutex());
    // Has to follow ReplaceLock, so that the cue data shares the lock now in force and not the one
    // just replaced.
    fCueData->SetSharedLock(Mutex());
  }
}

TBaseBassSource::~TBaseBassSource() {
  MarkDeleting();
  fCueData->Clear();
  // Freeing the channel removes its syncs and waits for callbacks still running.
  if (fChannel != 0) AudioStreamFree(fChannel);
  fChannel = 0;
  fCallbackInfo->Ready.store(false, std::memory_order_release);
  fCallbackInfo->MessageHandle.store(0, std::memory_order_release);
}

std::unique_ptr<TMessageQueue> TBaseBassSource::CreateMessageQueue() {
  std::unique_ptr<TMessageQueue> queue = TBaseAudioSource::CreateMessageQueue();
  // Only the handle is set here; Ready waits for PrepareChannel, when there is a channel that can
  // report something.
  fCallbackInfo->MessageHandle.store(queue->GetHandle(), std::memory_order_release);
  return queue;
}

// Call it directly after setting the sync: the text comes from the layer's last error code, which
// another call in between could change.
void TBaseBassSource::CheckSync(TAudioHandle iSync) {
  if (iSync == 0)
    throw EBassAudio(
        QStringLiteral("BASS_ChannelSetSync: error %1").arg(BassErrorToText(AudioErrorGetCode())));
}

void TBaseBassSource::PrepareChannel() {
  if (fChannel == 0) throw EBassAudio(BassErrorToText(AudioErrorGetCode()));
  AudioChannelGetInfo(fChannel, fChannelInfo);
  fCallbackInfo->Ready.store(true, std::memory_order_release);
  // A 0 here is not treated as an error; DoSetAmplification then returns without doing anything.
  fAmplificationFX = AudioChannelSetFX(fChannel, afxVolume, 0);
  // Called by hand with no message behind it, to place the item's syncs on the new channel.
  DoProcessItemMessage(nullptr);
  AudioChannelUpdate(fChannel, 0);
}

float TBaseBassSource::LinearVolume() const {
  return DecibelToLinear(fVolume);
}

void TBaseBassSource::DoSetVolume(float iValue) {
  AudioChannelSetAttribute(fChannel, aaVolume, DecibelToLinear(iValue));
}

void TBaseBassSource::DoSetAmplification(float iValue) {
  if (fAmplificationFX == 0) return;
  TAudioFXVolume parameters;
  parameters.Channel = 0;
  parameters.Volume = DecibelToLinear(iValue);
  AudioFXSetParameters(fAmplificationFX, &parameters);
  // Lets a derived class discard audio that was buffered with the old amplification, so that the
  // change is heard at once.
  FlushBuffer();
}

void TBaseBassSource::DoStart() {
  // The volume is set anew because the attribute may have been left elsewhere, for example by a
  // fade-out that ran down to 0. Play is told not to restart, so a paused channel goes on from its
  // position.
  AudioChannelSetAttribute(fChannel, aaVolume, LinearVolume());
  AudioChannelPlay(fChannel, false);
}

void TBaseBassSource::DoPause() {
  AudioChannelPause(fChannel);
  AudioChannelUpdate(fChannel, 0);
}

void TBaseBassSource::DoStop() {
  AudioChannelStop(fChannel);
  // Stopping in the middle of a fade-out takes the sync away first, so that the broken-off slide
  // does not count as a finished fade.
  if (AudioChannelIsSliding(fChannel, aaVolume)) {
    AudioChannelRemoveSync(fChannel, fEndOfFadeOutSync);
    fEndOfFadeOutSync = 0;
  }
  // Setting the attribute also ends a running slide without its syncs.
  AudioChannelSetAttribute(fChannel, aaVolume, LinearVolume());
  AudioChannelSetPosition(fChannel, 0, apmByte);
  AudioChannelUpdate(fChannel, 0);
}

void TBaseBassSource::DoFadeOut(TTimeValue iDuration) {
  // A second fade-out replaces the sync of the first, otherwise the end of the fade would be
  // reported twice.
  if (fEndOfFadeOutSync != 0) AudioChannelRemoveSync(fChannel, fEndOfFadeOutSync);
  fEndOfFadeOutSync =
      AudioChannelSetSync(fChannel, astSlide | astOneTime, 0, EndOfFadeSyncProc, fCallbackInfo.get());
  CheckSync(fEndOfFadeOutSync);
  // The duration is in seconds: 2.5 becomes 2500 ms, and a negative value becomes 0. The slide
  // starts after its sync is set, so even a very short one cannot end unnoticed.
  AudioChannelSlideAttribute(fChannel, aaVolume, 0,
                             static_cast<std::uint32_t>(std::max(0.0, std::trunc(iDuration * 1000))));
}

void TBaseBassSource::GetLevels(TLevelArray& oLevels) {
  if (IsDeleting()) {
    oLevels.clear();
    return;
  }
  GetChannelLevels(fChannel, static_cast<int>(fChannelInfo.Channels), fMixed, oLevels);
}

void TBaseBassSource::MarkerPassed(int iKind) {
  QueueMessage(kAudioSourceMarker, {iKind});
}

void TBaseBassSource::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseAudioSource::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kBassMarkerSync) {
    MarkerPassed(iMessage->GetData(0).toInt());
  } else if (type == kBassEOF) {
    ChannelEnded();
  } else if (type == kBassEndOfFade) {
    // The sync was set for one time and is spent, so its handle is forgotten before DoEndOfFade
    // can lead to a new fade.
    fEndOfFadeOutSync = 0;
    DoEndOfFade();
  } else if (type == kBassCueSync) {
    CueSyncPassed(iMessage->GetData(0).toUInt());
  }
}

// With AutoLoop set and no loop-out point, the channel's end is merely the turning point of the
// loop and is not reported. In the other cases, including a loop that has a loop-out point, the
// end is posted.
void EOFSyncProc(TAudioHandle, TAudioHandle, std::uint32_t, void* iUser) {
  const auto& info = *static_cast<const TBassCallbackInfo*>(iUser);
  if (info.AutoLoop.load(std::memory_order_relaxed) && !info.HasLoopOut.load(std::memory_order_relaxed))
    return;
  info.Post(kBassEOF);
}

void EndOfFadeSyncProc(TAudioHandle, TAudioHandle, std::uint32_t, void* iUser) {
  static_cast<const TBassCallbackInfo*>(iUser)->Post(kBassEndOfFade);
}

void CueSyncProc(TAudioHandle iSync, TAudioHandle, std::uint32_t, void* iUser) {
  // The sync's handle travels along, so that CueSyncPassed can tell which of several cue syncs
  // fired.
  static_cast<const TBassCallbackInfo*>(iUser)->Post(kBassCueSync, {iSync});
}

// Counterpart of EOFSyncProc under the same condition: it moves the channel back to LoopStart, a
// byte position. The two tests must stay alike, or a loop would be reported as an end, or an end
// would pass in silence.
void EOFMixtimeSyncProc(TAudioHandle, TAudioHandle iChannel, std::uint32_t, void* iUser) {
  const auto& info = *static_cast<const TBassCallbackInfo*>(iUser);
  if (info.AutoLoop.load(std::memory_order_relaxed) && !info.HasLoopOut.load(std::memory_order_relaxed))
    AudioChannelSetPosition(iChannel, info.LoopStart.load(std::memory_order_relaxed), apmByte);
}
