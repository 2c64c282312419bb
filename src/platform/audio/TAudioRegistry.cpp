#include "platform/audio/TAudioRegistry.h"

#include "platform/audio/TAudioLastError.h"
#include "platform/audio/TAudioSyncPump.h"

TAudioRegistry& TAudioRegistry::Instance() {
  static TAudioRegistry registry;
  return registry;
}

TAudioHandle TAudioRegistry::AddChannel(const Ref<TAudioChannel>& iChannel) {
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
  channel->Syncs().Clear();
  for (const Ref<TAudioDSP>& stage : channel->Chain().TakeAll()) DSPs.Remove(stage->Handle);
  TAudioSyncPump::Instance().WaitIdle();
  return true;
}

bool AudioSyncIsRegistered(TAudioHandle iChannel, TAudioHandle iSync) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channels.Find(iChannel);
  return channel && channel->Syncs().Contains(iSync);
}
