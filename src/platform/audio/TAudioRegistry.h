#pragma once

#include "platform/audio/TAudioChannel.h"
#include "platform/audio/TAudioDSP.h"
#include "platform/audio/TAudioHandleTable.h"

// The handle tables of the library: channels (decoding channels now; mixers, splitters and push
// streams register here too) and DSP/FX stages. A mixer keeps its own counted references to the
// channels it pulls from, so freeing a handle never frees a channel under a mixer's feet.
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

private:
  TAudioRegistry() = default;
};
