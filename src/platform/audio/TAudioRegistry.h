#pragma once

#include "platform/audio/TAudioChannel.h"
#include "platform/audio/TAudioDSP.h"
#include "platform/audio/TAudioHandleTable.h"

#include <atomic>
#include <mutex>
#include <vector>

// The handle tables of the library: channels of every kind (decoding, tempo, mixers, splitters,
// push streams) and DSP/FX stages. A mixer keeps its own counted references to the channels it
// pulls from, so freeing a handle never frees a channel under a mixer's feet.
//
// A freed channel is kept until nothing but the registry holds it and is then released on a
// control thread (the next add or free): a reference that an audio thread took for a moment (a
// mixtime sync calling the library) is never the last one, so no channel is destroyed there.
class TAudioRegistry {
public:
  static TAudioRegistry& Instance();

  TAudioHandleTable<TAudioChannel> Channels;
  TAudioHandleTable<TAudioDSP> DSPs;

  // Registers a new channel and gives it its handle; 0 (aeMem) when the table is full.
  TAudioHandle AddChannel(const Ref<TAudioChannel>& iChannel);
  // The channel of a handle; an empty reference with aeHandle set when there is none.
  Ref<TAudioChannel> Channel(TAudioHandle iHandle);
  // Unregisters a channel, its syncs and its DSP stages; false (aeHandle) for an unknown handle.
  // Returns when no callback of its syncs runs any more.
  bool FreeChannel(TAudioHandle iHandle);

  // Called with every channel being freed, before its syncs go: the mixer library takes the
  // channel out of the mixer it plays in. One hook; set once.
  using TFreeHook = void (*)(TAudioChannel& iChannel);
  void SetFreeHook(TFreeHook iHook) { fFreeHook.store(iHook, std::memory_order_release); }
  // Called by AudioChannelStop: the mixer library pauses the channel in the mixer it plays in and
  // says whether it does. One hook; set once.
  using TStopHook = bool (*)(TAudioHandle iChannel);
  void SetStopHook(TStopHook iHook) { fStopHook.store(iHook, std::memory_order_release); }
  TStopHook StopHook() const { return fStopHook.load(std::memory_order_acquire); }

private:
  TAudioRegistry() = default;
  void ReleaseUnused();

  std::atomic<TFreeHook> fFreeHook{nullptr};
  std::atomic<TStopHook> fStopHook{nullptr};
  std::mutex fFreedLock;
  std::vector<Ref<TAudioChannel>> fFreed;
};
