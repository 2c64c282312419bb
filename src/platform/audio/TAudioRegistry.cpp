#include "platform/audio/TAudioRegistry.h"

#include "platform/audio/TAudioLastError.h"
#include "platform/audio/TAudioSyncPump.h"

TAudioRegistry& TAudioRegistry::Instance() {
  static TAudioRegistry registry;
  return registry;
}

void TAudioRegistry::ReleaseUnused() {
  // Releasing a channel can leave others unused (a mixer holds the channels it plays), so the
  // pass repeats until it frees nothing; otherwise they, and all their readers hold, would stay
  // until the next add or free, which at the end of the program never comes.
  for (;;) {
    std::vector<Ref<TAudioChannel>> released;  // destroyed outside the lock, on this thread
    {
      std::lock_guard guard(fFreedLock);
      std::erase_if(fFreed, [&](Ref<TAudioChannel>& iChannel) {
        if (iChannel->RefCount() != 1) return false;
        released.push_back(std::move(iChannel));
        return true;
      });
    }
    if (released.empty()) return;
  }
}

TAudioHandle TAudioRegistry::AddChannel(const Ref<TAudioChannel>& iChannel) {
  ReleaseUnused();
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
  {
    std::lock_guard guard(fFreedLock);
    fFreed.push_back(std::move(channel));
  }
  ReleaseUnused();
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
