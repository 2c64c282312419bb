/*
 * Keeps two maps behind one mutex: each plugged channel's plug with its syncs, and a weak
 * reference to each source channel's splitter. A plug must be added before syncs can be recorded
 * for it, and removing it drops them too. Lookups hand out copies or moved values, so callers work
 * on them after the lock is released.
 */
#include "platform/audio/mixer/TMixerLinks.h"

#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "platform/audio/mixer/TChannelMixSource.h"
#include "platform/audio/mixer/TMixSourceChannel.h"
#include "platform/audio/mixer/TSplitter.h"

#include <algorithm>

TMixerLinks& TMixerLinks::Instance() {
  static TMixerLinks links;
  return links;
}

// Runs on the first Instance() call, which is what sets the hooks.
TMixerLinks::TMixerLinks() {
  TAudioRegistry::Instance().SetFreeHook(AudioMixerChannelFreed);
  TAudioRegistry::Instance().SetStopHook(AudioMixerChannelStopped);
}

bool TMixerLinks::Add(TAudioHandle iChannel, TPlug iPlug) {
  std::lock_guard lock(fLock);
  // A duplicate leaves the existing entry, syncs included, as it was.
  return fPlugs.try_emplace(iChannel, TEntry{std::move(iPlug), {}}).second;
}

std::optional<TMixerLinks::TPlug> TMixerLinks::Find(TAudioHandle iChannel) {
  std::lock_guard lock(fLock);
  const auto it = fPlugs.find(iChannel);
  if (it == fPlugs.end()) return std::nullopt;
  return it->second.Plug;
}

std::optional<TMixerLinks::TPlug> TMixerLinks::Remove(TAudioHandle iChannel) {
  std::lock_guard lock(fLock);
  const auto it = fPlugs.find(iChannel);
  if (it == fPlugs.end()) return std::nullopt;
  // Moved out before the erase destroys the entry, so its references pass to the caller.
  TPlug plug = std::move(it->second.Plug);
  fPlugs.erase(it);
  return plug;
}

std::vector<TAudioHandle> TMixerLinks::InputsOf(const TMixSourceChannel& iMixer) {
  std::lock_guard lock(fLock);
  std::vector<TAudioHandle> inputs;
  for (const auto& [handle, entry] : fPlugs)
    if (entry.Plug.Mixer.Get() == &iMixer) inputs.push_back(handle);
  return inputs;
}

void TMixerLinks::AddSync(TAudioHandle iChannel, TAudioHandle iSync, std::uint32_t iMixSync) {
  std::lock_guard lock(fLock);
  const auto it = fPlugs.find(iChannel);
  if (it != fPlugs.end()) it->second.Syncs.emplace_back(iSync, iMixSync);
}

std::uint32_t TMixerLinks::TakeSync(TAudioHandle iChannel, TAudioHandle iSync) {
  std::lock_guard lock(fLock);
  const auto it = fPlugs.find(iChannel);
  if (it == fPlugs.end()) return 0;
  auto& syncs = it->second.Syncs;
  const auto found = std::find_if(syncs.begin(), syncs.end(), [&](const auto& iPair) { return iPair.first == iSync; });
  if (found == syncs.end()) return 0;
  const std::uint32_t id = found->second;
  syncs.erase(found);
  return id;
}

std::shared_ptr<TSplitter> TMixerLinks::SplitterOf(const Ref<TAudioChannel>& iSource, int iBufferFrames) {
  std::lock_guard lock(fLock);
  std::erase_if(fSplitters, [](const auto& iEntry) { return iEntry.second.expired(); });
  // A new slot is empty and locks to null, so a splitter is made for it. iBufferFrames counts only
  // then: a call with 4096 while a splitter made with 2048 lives gets the 2048 one.
  std::weak_ptr<TSplitter>& slot = fSplitters[iSource->Handle()];
  std::shared_ptr<TSplitter> splitter = slot.lock();
  if (!splitter) {
    splitter = std::make_shared<TSplitter>(std::make_shared<TChannelMixSource>(iSource), iBufferFrames);
    slot = splitter;
  }
  return splitter;
}
