/*
 * Plays a group of sources as one, with the silence clock giving the position, the cues and the
 * latest end. Commands go to the clock first and then to the slaves. The slaves' messages come
 * back through the message queue, where their ends are collected until all have ended. When
 * playback ends by itself, at the end or after a fade, the order is reversed and the slaves stop
 * before the base class acts.
 */
#include "Playlist/TSlaveAudioSource.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"

const TInstanceObjectClass& TSlaveAudioSource::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSlaveAudioSource, TSilenceAudioSource>(
      QStringLiteral("TSlaveAudioSource"), {});
  return info;
}

TSlaveAudioSource::TSlaveAudioSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                                     const QString& iPlaybackDeviceID, TTimeValue iDuration,
                                     TAudioSourceArray iSlaves)
    : TSilenceAudioSource(iInstance, iItem, iPlaybackDeviceID, iDuration), fSlaveSources(std::move(iSlaves)) {
  // Reads the member, since iSlaves has been moved from. Slaves without levels are left out here,
  // so GetLevels need not ask again.
  for (const Ref<IAudioSource>& slave : fSlaveSources)
    if (const Ref<ILevelInfo> levels = Supports<ILevelInfo>(slave)) fSlaveSourcesLevelInfo.push_back(levels);
}

TSlaveAudioSource::~TSlaveAudioSource() {
  // A pass can call DoEOF or DoEndOfFade of this class, which use the slaves. The base destructor
  // would end the thread only after these members are gone.
  StopTimer();
}

std::unique_ptr<TMessageQueue> TSlaveAudioSource::CreateMessageQueue() {
  std::unique_ptr<TMessageQueue> queue = TSilenceAudioSource::CreateMessageQueue();
  // Without this the ends of the slaves would not reach DoProcessMessage.
  for (const Ref<IAudioSource>& slave : fSlaveSources) queue->BeginObserve(slave.Get());
  return queue;
}

void TSlaveAudioSource::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TSilenceAudioSource::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() != kAudioSourceEOF || !fIsPlaying) return;
  // Only the slaves count, each once: an end reported late, twice or by another sender does not
  // end the wrapper before all of its slaves have ended.
  const std::int64_t sender = iMessage->GetSender();
  for (const Ref<IAudioSource>& slave : fSlaveSources)
    if (slave->GetObjectID() == sender) fEndedSlaves.insert(sender);
  // Without slaves both counts are 0, and any end message would end the wrapper; the first test
  // prevents that.
  if (!fSlaveSources.empty() && fEndedSlaves.size() == fSlaveSources.size()) DoEOF();
}

void TSlaveAudioSource::DoStart() {
  TSilenceAudioSource::DoStart();
  // Cleared before the slaves start, so that an end reported right after the start still counts.
  fEndedSlaves.clear();
  for (const Ref<IAudioSource>& slave : fSlaveSources) slave->Start();
}

void TSlaveAudioSource::DoPause() {
  TSilenceAudioSource::DoPause();
  for (const Ref<IAudioSource>& slave : fSlaveSources) slave->Pause();
}

void TSlaveAudioSource::DoStop() {
  TSilenceAudioSource::DoStop();
  StopSlaves();
}

void TSlaveAudioSource::StopSlaves() {
  for (const Ref<IAudioSource>& slave : fSlaveSources) slave->Stop();
}

void TSlaveAudioSource::DoFadeOut(TTimeValue iDuration) {
  TSilenceAudioSource::DoFadeOut(iDuration);
  for (const Ref<IAudioSource>& slave : fSlaveSources) slave->FadeOut(iDuration);
}

void TSlaveAudioSource::DoSetVolume(float iValue) {
  TSilenceAudioSource::DoSetVolume(iValue);
  for (const Ref<IAudioSource>& slave : fSlaveSources) slave->SetVolume(iValue);
}

void TSlaveAudioSource::WithOptions(const TAudioSourceOptions& iValue) {
  TSilenceAudioSource::WithOptions(iValue);
  TAudioSourceOptions slaveOptions = iValue;
  // Repeating stays with the wrapper; the slaves must end for their ends to be counted.
  slaveOptions.Exclude(asoLoop);
  for (const Ref<IAudioSource>& slave : fSlaveSources) slave->SetOptions(slaveOptions);
}

void TSlaveAudioSource::DoSetPosition(TTimeValue iValue) {
  TSilenceAudioSource::DoSetPosition(iValue);
  // A slave that is not cueable plays on, while the wrapper's position still moves.
  for (const Ref<IAudioSource>& slave : fSlaveSources)
    if (slave->IsCueable()) slave->SetPosition(iValue);
}

QString TSlaveAudioSource::DoGetDynamicTitle() {
  if (fSlaveSources.empty()) throw ERangeError(Translate("Range check error"));
  return fSlaveSources.front()->GetDynamicTitle();
}

void TSlaveAudioSource::DoEOF() {
  // When the duration runs out, or one end message completes the set, slaves may still be active;
  // they are stopped before the end is reported.
  StopSlaves();
  TSilenceAudioSource::DoEOF();
}

void TSlaveAudioSource::DoEndOfFade() {
  StopSlaves();
  TSilenceAudioSource::DoEndOfFade();
}

TAudioSourceCapabilities TSlaveAudioSource::GetCapabilities() {
  TReadGuard guard(*this);
  TAudioSourceCapabilities capabilities{ascCueable};
  // Only the first slave matters, as DoGetDynamicTitle asks no other.
  if (!fSlaveSources.empty() && fSlaveSources.front()->GetCapabilities().Contains(ascDynamicTitle))
    capabilities.Include(ascDynamicTitle);
  return capabilities;
}

bool TSlaveAudioSource::CanChangeDevices(const TPlaybackDeviceArray& iDevices) {
  TReadGuard guard(*this);
  for (const Ref<IAudioSource>& slave : fSlaveSources)
    if (!slave->CanChangeDevices(iDevices)) return false;
  return true;
}

void TSlaveAudioSource::ChangeDevices(const TPlaybackDeviceArray& iDevices) {
  // Held across the whole change and taken again inside the base method. An empty array raises
  // there, before a slave is touched.
  TUpdateGuard guard(*this);
  TSilenceAudioSource::ChangeDevices(iDevices);
  for (const Ref<IAudioSource>& slave : fSlaveSources) slave->ChangeDevices(iDevices);
}

void TSlaveAudioSource::GetLevels(TLevelArray& oLevels) {
  oLevels.clear();
  TLevelArray levels;
  for (const Ref<ILevelInfo>& slave : fSlaveSourcesLevelInfo) {
    // The buffer is reused, so each slave must replace its contents. Slaves with 2 and 1 levels
    // give 3 in all.
    slave->GetLevels(levels);
    oLevels.insert(oLevels.end(), levels.begin(), levels.end());
  }
}
