/*
 * Registers and removes a channel's syncs, and sets, reads and slides its attributes. Syncs belong
 * to the channel found by handle, while the sync pump matters only on removal, which may have to
 * wait for it. Callers give byte positions and milliseconds; both are converted to frames before
 * they reach the channel.
 */
#include "platform/audio/AudioLibrary.h"

#include "platform/audio/TAudioCallbackScope.h"
#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/TAudioSyncPump.h"

#include <algorithm>

TAudioHandle AudioChannelSetSync(TAudioHandle iChannel, std::uint32_t iType, std::int64_t iParam, TAudioSyncProc iProc,
                                 void* iUser) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return 0;
  // The low 16 bits select the kind; the complete iType still goes to Add, so the bits above are
  // not lost.
  const std::uint32_t kind = iType & 0xFFFFu;
  if (!iProc ||
      (kind != astPos && kind != astEnd && kind != astMeta && kind != astSlide && kind != astDevFail))
    return FailAudio(aeIllType), 0;
  if (kind == astPos && iParam < 0) return FailAudio(aeIllParam), 0;
  // Only position syncs use iParam: byte 20 of a stereo stream becomes frame 2, the other kinds
  // pass 0.
  const std::int64_t frame = kind == astPos ? iParam / (channel->ChannelCount() * static_cast<std::int64_t>(sizeof(float))) : 0;
  SetAudioError(aeOK);
  return channel->Syncs().Add(iType, frame, iProc, iUser);
}

bool AudioChannelRemoveSync(TAudioHandle iChannel, TAudioHandle iSync) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return false;
  if (!channel->Syncs().Remove(iSync)) return FailAudio(aeHandle);
  // A callback inside reading never waits for the sync pump: a pump callback may be waiting for
  // this very read. The pump no longer delivers the sync either way.
  if (!TAudioCallbackScope::Active()) TAudioSyncPump::Instance().WaitIdle();
  SetAudioError(aeOK);
  return true;
}

bool AudioChannelSetAttribute(TAudioHandle iChannel, TAudioAttribute iAttribute, float iValue) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel || !channel->SetAttribute(iAttribute, iValue)) return false;
  SetAudioError(aeOK);
  return true;
}

bool AudioChannelGetAttribute(TAudioHandle iChannel, TAudioAttribute iAttribute, float& oValue) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel || !channel->GetAttribute(iAttribute, oValue)) return false;
  SetAudioError(aeOK);
  return true;
}

bool AudioChannelSlideAttribute(TAudioHandle iChannel, TAudioAttribute iAttribute, float iValue,
                                std::uint32_t iMilliseconds) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return false;
  if (iAttribute != aaVolume) return FailAudio(aeIllType);
  // A negative target becomes 0. The 64-bit product comes before the division: 500 ms at 48000 Hz
  // is 24000 frames, and a three-minute slide would overflow 32 bits on the way.
  channel->Volume().Slide(std::max(0.0f, iValue), static_cast<std::int64_t>(iMilliseconds) * channel->Rate() / 1000);
  SetAudioError(aeOK);
  return true;
}

bool AudioChannelIsSliding(TAudioHandle iChannel, TAudioAttribute iAttribute) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return false;
  SetAudioError(aeOK);
  // Only the volume can slide, so other attributes answer false with aeOK.
  return iAttribute == aaVolume && channel->Volume().IsSliding();
}
