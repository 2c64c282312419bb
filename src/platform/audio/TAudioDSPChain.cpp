/*
 * Edits a channel's stage list by copying the current one, changing the copy and publishing it, so
 * a list being read is not altered. fControlLock spans the whole sequence; without it, two edits
 * could start from the same list and one would be lost. Process and Reset take a reader on the
 * published list and keep it until their loop ends.
 */
#include "platform/audio/TAudioDSPChain.h"

#include "platform/audio/TAudioCallbackScope.h"

#include <algorithm>
#include <memory>

void TAudioDSPChain::InsertSorted(TStages& ioStages, Ref<TAudioDSP> iStage) {
  const int priority = iStage->Priority;
  // Stops at the first strictly lower priority, so equals stay ahead: 4 put into 5, 4, 2 lands
  // between 4 and 2.
  auto at = std::find_if(ioStages.begin(), ioStages.end(),
                         [&](const Ref<TAudioDSP>& s) { return s->Priority < priority; });
  ioStages.insert(at, std::move(iStage));
}

void TAudioDSPChain::Add(Ref<TAudioDSP> iStage) {
  std::lock_guard guard(fControlLock);
  auto next = std::make_unique<TStages>(fStages.Current());
  InsertSorted(*next, std::move(iStage));
  fStages.Publish(std::move(next));
}

Ref<TAudioDSP> TAudioDSPChain::Remove(TAudioHandle iHandle) {
  std::lock_guard guard(fControlLock);
  auto next = std::make_unique<TStages>(fStages.Current());
  auto it =
      std::find_if(next->begin(), next->end(), [&](const Ref<TAudioDSP>& s) { return s->Handle == iHandle; });
  // An unknown handle publishes nothing; the unfinished copy is dropped.
  if (it == next->end()) return {};
  Ref<TAudioDSP> stage = std::move(*it);
  next->erase(it);
  fStages.Publish(std::move(next));
  // The caller receives a reference, so dropping the stage is left to its thread.
  return stage;
}

bool TAudioDSPChain::SetPriority(TAudioHandle iHandle, int iPriority) {
  std::lock_guard guard(fControlLock);
  auto next = std::make_unique<TStages>(fStages.Current());
  auto it =
      std::find_if(next->begin(), next->end(), [&](const Ref<TAudioDSP>& s) { return s->Handle == iHandle; });
  if (it == next->end()) return false;
  Ref<TAudioDSP> stage = std::move(*it);
  // Taken out before its priority changes, so the search runs over a sorted list. Setting the same
  // priority again moves the stage behind its equals.
  next->erase(it);
  // The audio thread may run the stage right now: the new priority only orders the new list.
  stage->Priority = iPriority;
  InsertSorted(*next, std::move(stage));
  fStages.Publish(std::move(next));
  return true;
}

std::vector<Ref<TAudioDSP>> TAudioDSPChain::TakeAll() {
  std::lock_guard guard(fControlLock);
  std::vector<Ref<TAudioDSP>> stages = fStages.Current();
  fStages.Publish(std::make_unique<TStages>());
  return stages;
}

// [audio thread]
void TAudioDSPChain::Process(float* ioFrames, int iFrames, int iChannels, std::int64_t iPosition, int iRate) {
  TAudioSnapshotSlot<TStages>::TReader stages(fStages);
  if (stages->empty()) return;
  TAudioCallbackScope scope;
  for (const Ref<TAudioDSP>& stage : *stages) stage->Process(ioFrames, iFrames, iChannels, iPosition, iRate);
}

// [audio thread]
void TAudioDSPChain::Reset() {
  TAudioSnapshotSlot<TStages>::TReader stages(fStages);
  for (const Ref<TAudioDSP>& stage : *stages) stage->Reset();
}
