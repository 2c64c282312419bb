#pragma once

#include "platform/audio/TAudioDSP.h"
#include "platform/audio/TAudioSpinLock.h"

#include "Classes/Base/Ref.h"

#include <vector>

// The DSP/FX chain of one channel, ordered by priority (highest first; equal priorities in the
// order added). The decoding thread runs the chain under a spin lock, so adding or removing a
// stage waits at most one block's processing; a stage must therefore not add or remove stages of
// its own channel. Removed stages are released by the caller, never on the audio thread.
class TAudioDSPChain {
public:
  TAudioDSPChain() { fStages.reserve(32); }

  void Add(Ref<TAudioDSP> iStage);
  Ref<TAudioDSP> Remove(TAudioHandle iHandle);
  bool SetPriority(TAudioHandle iHandle, int iPriority);
  std::vector<Ref<TAudioDSP>> TakeAll();

  void Process(float* ioFrames, int iFrames, int iChannels, std::int64_t iPosition, int iRate); // [audio thread]
  void Reset(); // [audio thread]

private:
  void InsertSorted(Ref<TAudioDSP> iStage);

  TAudioSpinLock fLock;
  std::vector<Ref<TAudioDSP>> fStages;
};
