/*
 * Attaches processing stages to a channel's DSP/FX chain, changes them by handle, and measures
 * peak levels. User callbacks, caller-built stages and built-in effects go through one attach
 * helper, which enters the stage both in the registry, where handles are resolved, and in the
 * chain, where it runs. Removal undoes both entries. The level calls stand apart from the chain
 * handling: they read audio from the channel and scan it for peaks.
 */
#include "platform/audio/AudioLibrary.h"

#include "platform/audio/AudioDSPStage.h"

#include "platform/audio/TAudioEffectFactory.h"
#include "platform/audio/TAudioRegistry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The fields are filled in before the stage joins the chain, because an audio thread may use it
// from then on. They live in the stage itself, so one stage object can serve only one attachment
// at a time: attaching it again would overwrite its handle and channel.
TAudioHandle AudioLibraryAttachStage(const Ref<TAudioChannel>& iChannel, Ref<TAudioDSP> iStage, int iPriority) {
  iStage->Channel = iChannel->Handle();
  iStage->Priority = iPriority;
  iStage->Handle = TAudioRegistry::Instance().DSPs.Add(iStage);
  // Without a handle the stage could never be removed by the caller, so it is not added to the
  // chain.
  if (!iStage->Handle) return FailAudio(aeMem), 0;
  iChannel->Chain().Add(iStage);
  SetAudioError(aeOK);
  return iStage->Handle;
}

bool AudioLibraryDetachStage(TAudioHandle iChannel, TAudioHandle iStage) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return false;
  // The chain is asked first: a stage handle that belongs to another channel fails here and keeps
  // its registry entry.
  if (!channel->Chain().Remove(iStage)) return FailAudio(aeHandle);
  TAudioRegistry::Instance().DSPs.Remove(iStage);
  SetAudioError(aeOK);
  return true;
}

Ref<TAudioDSP> AudioLibraryStage(TAudioHandle iHandle) {
  Ref<TAudioDSP> stage = TAudioRegistry::Instance().DSPs.Find(iHandle);
  if (!stage) SetAudioError(aeHandle);
  return stage;
}

} // namespace

TAudioHandle AudioChannelSetDSP(TAudioHandle iChannel, TAudioDSPProc iProc, void* iUser, int iPriority) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return 0;
  if (!iProc) return FailAudio(aeIllParam), 0;
  return AudioLibraryAttachStage(channel, MakeRef<TAudioUserDSP>(iProc, iUser), iPriority);
}

TAudioHandle AudioChannelSetDSPStage(TAudioHandle iChannel, const Ref<TAudioDSP>& iStage, int iPriority) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return 0;
  if (!iStage) return FailAudio(aeIllParam), 0;
  return AudioLibraryAttachStage(channel, iStage, iPriority);
}

bool AudioChannelRemoveDSP(TAudioHandle iChannel, TAudioHandle iDSP) { return AudioLibraryDetachStage(iChannel, iDSP); }

TAudioHandle AudioChannelSetFX(TAudioHandle iChannel, TAudioFXType iType, int iPriority) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return 0;
  // The effect is built for this channel's rate and channel count, which is why the channel must
  // be found first.
  Ref<TAudioDSP> effect = CreateAudioEffect(iType, channel->Rate(), channel->ChannelCount());
  if (!effect) return FailAudio(aeIllType), 0;
  return AudioLibraryAttachStage(channel, effect, iPriority);
}

bool AudioChannelRemoveFX(TAudioHandle iChannel, TAudioHandle iFX) { return AudioLibraryDetachStage(iChannel, iFX); }

bool AudioFXSetParameters(TAudioHandle iFX, const void* iParameters) {
  Ref<TAudioDSP> stage = AudioLibraryStage(iFX);
  if (!stage) return false;
  if (!iParameters) return FailAudio(aeIllParam);
  if (!stage->SetParameters(iParameters)) return false;
  SetAudioError(aeOK);
  return true;
}

bool AudioFXGetParameters(TAudioHandle iFX, void* oParameters) {
  Ref<TAudioDSP> stage = AudioLibraryStage(iFX);
  if (!stage) return false;
  if (!oParameters) return FailAudio(aeIllParam);
  if (!stage->GetParameters(oParameters)) return false;
  SetAudioError(aeOK);
  return true;
}

bool AudioFXSetPriority(TAudioHandle iHandle, int iPriority) {
  Ref<TAudioDSP> stage = AudioLibraryStage(iHandle);
  if (!stage) return false;
  // The caller gives only the stage's handle; the channel noted at attachment leads to the chain
  // that holds its order.
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(stage->Channel);
  if (!channel) return false;
  if (!channel->Chain().SetPriority(iHandle, iPriority)) return FailAudio(aeHandle);
  SetAudioError(aeOK);
  return true;
}

bool AudioChannelGetLevelEx(TAudioHandle iChannel, float* oLevels, float iSeconds) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return false;
  const int channels = channel->ChannelCount();
  const int frames = static_cast<int>(iSeconds * channel->Rate());
  // Accepts from one frame up to 60 seconds, which also bounds the buffer below: at 48000 Hz that
  // is 2,880,000 frames.
  if (frames <= 0 || frames > channel->Rate() * 60) return FailAudio(aeIllParam);
  std::vector<float> block(static_cast<std::size_t>(frames) * channels);
  const int read = channel->Read(block.data(), frames);
  if (read <= 0) return FailAudio(aeEnded);
  // The levels are cleared only after a successful read, so a failure leaves the caller's array as
  // it was.
  std::fill(oLevels, oLevels + channels, 0.0f);
  // Samples are interleaved, so the remainder picks the channel: in stereo, sample 5 belongs to
  // channel 1. Only the frames actually read are scanned, as the read may come up short.
  for (int i = 0; i < read * channels; ++i) oLevels[i % channels] = std::max(oLevels[i % channels], std::abs(block[i]));
  SetAudioError(aeOK);
  return true;
}

std::uint32_t AudioChannelGetLevel(TAudioHandle iChannel) {
  TAudioChannelInfo info;
  if (!AudioChannelGetInfo(iChannel, info)) return 0xFFFFFFFFu;
  std::vector<float> levels(info.Channels);
  if (!AudioChannelGetLevelEx(iChannel, levels.data(), 0.02f)) return 0xFFFFFFFFu;
  // Clamping at 1.0 keeps a level within its 16 bits: 0.5 gives 16384 and anything from 1.0 up
  // gives 32768. Two full channels make 0x80008000, so a valid result never equals the failure
  // value.
  auto word = [](float iLevel) { return static_cast<std::uint32_t>(std::min(1.0f, iLevel) * 32768.0f); };
  const std::uint32_t left = word(levels[0]);
  // A mono channel reports its one level in both words.
  const std::uint32_t right = info.Channels > 1 ? word(levels[1]) : left;
  return left | (right << 16);
}
