#pragma once

#include "platform/audio/TAudioDSP.h"
#include "platform/audio/TAudioSnapshotSlot.h"

#include "Classes/Base/Ref.h"

#include <mutex>
#include <vector>

// The DSP/FX chain of one channel, ordered by priority (highest first; equal priorities in the
// order added). Control threads change it under a mutex and publish an immutable list; the reading
// thread runs the list it finds without a lock, so user callbacks never hold anything a control
// thread waits for. Stages that leave the chain are released on control threads, never on the
// audio thread. A stage must not add or remove stages of its own channel.
class TAudioDSPChain {
public:
  void Add(Ref<TAudioDSP> iStage);
  Ref<TAudioDSP> Remove(TAudioHandle iHandle);
  bool SetPriority(TAudioHandle iHandle, int iPriority);
  std::vector<Ref<TAudioDSP>> TakeAll();

  void Process(float* ioFrames, int iFrames, int iChannels, std::int64_t iPosition, int iRate); // [audio thread]
  void Reset(); // [audio thread]

private:
  using TStages = std::vector<Ref<TAudioDSP>>;
  static void InsertSorted(TStages& ioStages, Ref<TAudioDSP> iStage);

  std::mutex fControlLock;
  TAudioSnapshotSlot<TStages> fStages;
};
