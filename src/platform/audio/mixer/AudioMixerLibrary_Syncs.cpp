/*
 * Connects an input's syncs and volume envelope with the mixer it plays in. A sync is registered
 * twice, with the channel, which gives the handle callers see, and with the mixer, which gives an
 * id; TMixerLinks keeps the pair together for removal. When the mixer fires a sync, the trampoline
 * runs the callback on the mixing thread or posts it to the sync pump. Each call first resolves
 * the channel to its mixer, except a removal from inside a callback, which only marks the sync.
 */
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include "platform/audio/TAudioCallbackScope.h"
#include "platform/audio/TAudioLastError.h"
#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/TAudioSyncPump.h"
#include "platform/audio/mixer/TChannelMixSource.h"
#include "platform/audio/mixer/TMixerCallTarget.h"

#include <memory>
#include <vector>

namespace {

// Where a mixer sync of the library goes when the mixer fires it.
struct TMixerSyncTarget {
  TAudioSyncProc Proc;
  // The handle the caller got, not the id the mixer knows the sync by.
  TAudioHandle Sync;
  TAudioHandle Channel;
  // aaVolume for a slide sync, 0 for the other kinds.
  std::uint32_t Data;
  void* User;
  bool Mixtime;
};

// [audio thread]
void MixerSyncTrampoline(std::uint32_t, TMixSyncContext&, void* iUser) {
  const auto* target = static_cast<const TMixerSyncTarget*>(iUser);
  if (target->Mixtime) {
    // Removed from inside a callback: only marked, so it is asked here (without a lock).
    if (!AudioSyncIsRegistered(target->Channel, target->Sync)) return;
    // Marks the thread as inside a callback, so that an AudioMixerChannelRemoveSync called by the
    // callback takes its lock-free branch.
    TAudioCallbackScope scope;
    target->Proc(target->Sync, target->Channel, target->Data, target->User);
  } else {
    TAudioSyncPump::Instance().Post(target->Proc, target->Sync, target->Channel, target->Data, target->User);
  }
}

}  // namespace

TAudioHandle AudioMixerChannelSetSync(TAudioHandle iChannel, std::uint32_t iType, std::int64_t iParam,
                                      TAudioSyncProc iProc, void* iUser) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return 0;
  // The kind is in the low 16 bits; astMixtime and astOneTime are tested on the full iType further
  // down.
  const std::uint32_t kind = iType & 0xFFFFu;
  TMixSyncKind mixKind;
  switch (kind) {
    case astPos: mixKind = mskPosition; break;
    case astEnd: mixKind = mskEnd; break;
    case astSlide: mixKind = mskSlide; break;
    default: return FailAudio(aeIllType), 0;
  }
  if (!iProc) return FailAudio(aeIllType), 0;
  if (kind == astPos && iParam < 0) return FailAudio(aeIllParam), 0;
  // Rounded down to a source frame: byte 20 of a stereo source is frame 2. End and slide syncs
  // ignore iParam.
  const std::int64_t frame = kind == astPos ? iParam / target->SourceFrameBytes() : 0;
  // Registered on the channel too, so that the sync pump delivers it only while it exists.
  const TAudioHandle sync = target->Channel->MixerSyncs().Add(iType, frame, iProc, iUser);
  // Built after the channel's registration because it needs the sync handle.
  auto record = std::make_shared<const TMixerSyncTarget>(TMixerSyncTarget{
      iProc, sync, iChannel, kind == astSlide ? std::uint32_t(aaVolume) : 0u, iUser, (iType & astMixtime) != 0});
  // The record goes in twice: as the raw pointer the trampoline gets back and as the shared
  // pointer that owns it. The const_cast only fits the void* parameter; the trampoline reads it as
  // const.
  const std::uint32_t id = target->Mixer->SetSync(*target->Plug.Source, mixKind, frame, (iType & astOneTime) != 0,
                                                  MixerSyncTrampoline, const_cast<TMixerSyncTarget*>(record.get()),
                                                  record);
  // The mixer took no sync, so the channel's registration is undone; otherwise a handle nobody
  // received would stay registered.
  if (id == 0) {
    target->Channel->MixerSyncs().Remove(sync);
    return FailAudio(aeNotAvail), 0;
  }
  TMixerLinks::Instance().AddSync(iChannel, sync, id);
  SetAudioError(aeOK);
  return sync;
}

bool AudioMixerChannelRemoveSync(TAudioHandle iChannel, TAudioHandle iSync) {
  // The normal path waits for the sync pump at its end, which a callback must not do.
  if (TAudioCallbackScope::Active()) {
    // Inside mixing: only marked, without a lock; the mixer skips it and tidies up later.
    Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
    if (!channel) return false;
    if (!channel->MixerSyncs().Remove(iSync)) return FailAudio(aeHandle);
    SetAudioError(aeOK);
    return true;
  }
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return false;
  // Takes the id out of the links, so a second removal of the same sync finds 0 and fails with
  // aeHandle.
  const std::uint32_t id = TMixerLinks::Instance().TakeSync(iChannel, iSync);
  if (id == 0) return FailAudio(aeHandle);
  // The channel's registration goes first: a mixtime sync that fires before the mixer has dropped
  // it is then stopped by the trampoline's check. The wait for the pump comes last, when the mixer
  // can no longer post this sync.
  target->Channel->MixerSyncs().Remove(iSync);
  target->Mixer->RemoveSync(*target->Plug.Source, id);
  TAudioSyncPump::Instance().WaitIdle();
  SetAudioError(aeOK);
  return true;
}

bool AudioMixerChannelSetEnvelope(TAudioHandle iChannel, std::uint32_t iType, const TAudioMixerNode* iNodes,
                                  int iCount) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return false;
  if (iType != ameVolume) return FailAudio(aeIllType);
  if (iCount < 0 || (iCount > 0 && !iNodes)) return FailAudio(aeIllParam);
  std::vector<TVolumeEnvelope::TNode> nodes;
  // Node positions count in the mixer's frames, not the source's: in a mixer with 6 channels a
  // frame is 24 bytes, so byte 240 is frame 10. With iCount 0 the list stays empty and the mixer
  // gets an empty envelope.
  for (int i = 0; i < iCount; ++i) nodes.push_back({iNodes[i].Position / target->MixerFrameBytes(), iNodes[i].Value});
  target->Mixer->SetEnvelope(*target->Plug.Source, TVolumeEnvelope(std::move(nodes)));
  SetAudioError(aeOK);
  return true;
}

bool AudioMixerChannelSetEnvelopePos(TAudioHandle iChannel, std::uint32_t iType, std::int64_t iPosition) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return false;
  if (iType != ameVolume) return FailAudio(aeIllType);
  // Rounds down, so AudioMixerChannelGetEnvelopePos may return less than was set: 250 bytes with
  // 24-byte frames become frame 10, read back as 240.
  if (!target->Mixer->SetEnvelopePosition(*target->Plug.Source, iPosition / target->MixerFrameBytes()))
    return FailAudio(aeNotAvail);
  SetAudioError(aeOK);
  return true;
}

std::int64_t AudioMixerChannelGetEnvelopePos(TAudioHandle iChannel, std::uint32_t iType) {
  const std::optional<TMixerCallTarget> target = TMixerCallTarget::Of(iChannel);
  if (!target) return -1;
  if (iType != ameVolume) return FailAudio(aeIllType), -1;
  const std::int64_t frame = target->Mixer->EnvelopePosition(*target->Plug.Source);
  // Checked before the multiplication, so that failure is exactly -1 and not a negative number of
  // bytes.
  if (frame < 0) return FailAudio(aeNotAvail), -1;
  SetAudioError(aeOK);
  return frame * target->MixerFrameBytes();
}
