#include "platform/audio/TAudioRegistry.h"

#include "platform/audio/TAudioLastError.h"
#include "platform/audio/TAudioSyncPump.h"

TAudioRegistry& TAudioRegistry::Instance() {
  static TAudioRegistry registry;
  return registry;
}

void TAudioRegistry::ReleaseUnused(std::vector<Ref<TAudioChannel>>& oReleased) {
  std::lock_guard guard(fFreedLock);
  std::erase_if(fFreed, [&](Ref<TAudioChannel>& iChannel) {
    if (iChannel->RefCount() != 1) return false;
    oReleased.push_back(std::move(iChannel));
    return true;
  });
}

TAudioHandle TAudioRegistry::AddChannel(const Ref<TAudioChannel>& iChannel) {
  std::vector<Ref<TAudioChannel>> released; // destroyed outside the lock, on this thread
  ReleaseUnused(released);
  const TAudioHandle handle = Channels.Add(iChannel);
  if (handle == 0) SetAudioError(aeMem);
  iChannel->SetHandle(handle);
  return handle;
}

Ref<TAudioChannel> TAudioRegistry::Channel(TAudioHandle iHandle) {
  Ref<TAudioChannel> channel = Channels.Find(iHandle);
  if (!channel) SetAudioError(aeHandle);
  return channel;
}

bool TAudioRegistry::FreeChannel(TAudioHandle iHandle) {
  Ref<TAudioChannel> channel = Channels.Remove(iHandle);
  if (!channel) return FailAudio(aeHandle);
  if (const TFreeHook hook = fFreeHook.load(std::memory_order_acquire)) hook(*channel);
  channel->Syncs().Clear();
  channel->MixerSyncs().Clear();
  for (const Ref<TAudioDSP>& stage : channel->Chain().TakeAll()) DSPs.Remove(stage->Handle);
  TAudioSyncPump::Instance().WaitIdle();
  std::vector<Ref<TAudioChannel>> released;
  {
    std::lock_guard guard(fFreedLock);
    fFreed.push_back(std::move(channel));
  }
  ReleaseUnused(released);
  return true;
}

bool AudioSyncIsRegistered(TAudioHandle iChannel, TAudioHandle iSync) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channels.Find(iChannel);
  return channel && (channel->Syncs().Contains(iSync) || channel->MixerSyncs().Contains(iSync));
}

void AudioSyncDelivered(TAudioHandle iChannel, TAudioHandle iSync) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channels.Find(iChannel);
  if (!channel) return;
  channel->Syncs().Delivered(iSync);
  channel->MixerSyncs().Delivered(iSync);
}
