#include "platform/audio/TAudioDSPChain.h"

#include <algorithm>
#include <mutex>

void TAudioDSPChain::InsertSorted(Ref<TAudioDSP> iStage) {
  const int priority = iStage->Priority;
  auto at = std::find_if(fStages.begin(), fStages.end(),
                         [&](const Ref<TAudioDSP>& s) { return s->Priority < priority; });
  fStages.insert(at, std::move(iStage));
}

void TAudioDSPChain::Add(Ref<TAudioDSP> iStage) {
  std::lock_guard guard(fLock);
  InsertSorted(std::move(iStage));
}

Ref<TAudioDSP> TAudioDSPChain::Remove(TAudioHandle iHandle) {
  std::lock_guard guard(fLock);
  auto it = std::find_if(fStages.begin(), fStages.end(), [&](const Ref<TAudioDSP>& s) { return s->Handle == iHandle; });
  if (it == fStages.end()) return {};
  Ref<TAudioDSP> stage = std::move(*it);
  fStages.erase(it);
  return stage;
}

bool TAudioDSPChain::SetPriority(TAudioHandle iHandle, int iPriority) {
  std::lock_guard guard(fLock);
  auto it = std::find_if(fStages.begin(), fStages.end(), [&](const Ref<TAudioDSP>& s) { return s->Handle == iHandle; });
  if (it == fStages.end()) return false;
  Ref<TAudioDSP> stage = std::move(*it);
  fStages.erase(it);
  stage->Priority = iPriority;
  InsertSorted(std::move(stage));
  return true;
}

std::vector<Ref<TAudioDSP>> TAudioDSPChain::TakeAll() {
  std::vector<Ref<TAudioDSP>> stages;
  std::lock_guard guard(fLock);
  stages.swap(fStages);
  fStages.reserve(32);
  return stages;
}

// [audio thread]
void TAudioDSPChain::Process(float* ioFrames, int iFrames, int iChannels, std::int64_t iPosition, int iRate) {
  std::lock_guard guard(fLock);
  for (const Ref<TAudioDSP>& stage : fStages) stage->Process(ioFrames, iFrames, iChannels, iPosition, iRate);
}

// [audio thread]
void TAudioDSPChain::Reset() {
  std::lock_guard guard(fLock);
  for (const Ref<TAudioDSP>& stage : fStages) stage->Reset();
}
