/*
 * Serves several readers from one source through a ring addressed by running frame counts, where a
 * count modulo the capacity gives the slot. A stream's Read first lets Pull fill the ring if the
 * stream drains the source, then takes its frames through Copy and discards those that Copy
 * reports as overwritten. The counters fWriteEnd, raised before a write, and fWritten, raised
 * after it, are what readers and the pulling thread share; their order relative to the sample data
 * must stay as it is.
 */
#include "platform/audio/mixer/TSplitter.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"

#include <algorithm>

// The capacity is at least 1, since slots are computed modulo it. The initialisers rely on the
// members' declaration order: source, channels, capacity, ring.
TSplitter::TSplitter(std::shared_ptr<IMixSource> iSource, int iBufferFrames)
    : fSource(std::move(iSource)),
      fChannels(fSource->Channels()),
      fCapacity(std::max(iBufferFrames, 1)),
      fRing(static_cast<std::size_t>(fCapacity) * fChannels) {}

std::shared_ptr<TSplitStream> TSplitter::CreateStream(bool iSlave, std::vector<int> iChannelMap) {
  if (iChannelMap.empty())
    for (int c = 0; c < fChannels; ++c) iChannelMap.push_back(c);
  // Copy indexes the ring with these values unchecked, so they are checked here. Repeats and any
  // order pass: {1, 1} gives two channels of source channel 1.
  for (int channel : iChannelMap)
    if (channel < 0 || channel >= fChannels) throw ERangeError(Translate("Range check error"));
  return std::make_shared<TSplitStream>(*this, shared_from_this(), iSlave, std::move(iChannelMap));
}

std::int64_t TSplitter::Available() const { return std::min(fWritten.load(std::memory_order_acquire), fCapacity); }

// [audio thread]
void TSplitter::Pull(std::int64_t iUpTo) {
  std::unique_lock lock(fPullLock, std::try_to_lock);
  if (!lock.owns_lock()) return;
  // Relaxed is enough: fWritten changes only under the lock held here.
  std::int64_t written = fWritten.load(std::memory_order_relaxed);
  while (written < iUpTo) {
    const std::int64_t slot = written % fCapacity;
    // A run stops at the ring's end: with capacity 100, 90 written and 120 wanted, 10 frames go to
    // slot 90, then 20 to slot 0.
    const int run = static_cast<int>(std::min(iUpTo - written, fCapacity - slot));
    // Announced before the source writes into these slots, so that a Copy running meanwhile can
    // tell which old frames it may have lost.
    fWriteEnd.store(written + run, std::memory_order_release);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    const int got = fSource->Read(fRing.data() + std::size_t(slot) * fChannels, run);
    written += got;
    fWritten.store(written, std::memory_order_release);
    // After a short read this takes the announcement back to what really arrived; otherwise
    // readers would go on counting intact frames as lost.
    fWriteEnd.store(written, std::memory_order_release);
    // The source has no more for now; asking again could loop without progress on the audio
    // thread.
    if (got < run) break;
  }
}

// [audio thread]
std::int64_t TSplitter::Copy(std::int64_t iFrom, int iCount, const std::vector<int>& iMap, float* oFrames) const {
  const std::size_t channels = iMap.size();
  bool whole = static_cast<int>(channels) == fChannels;
  for (std::size_t c = 0; whole && c < channels; ++c) whole = iMap[c] == static_cast<int>(c);
  // At most two runs, where the ring wraps; a stream of every channel in order is copied as it is.
  for (int done = 0; done < iCount;) {
    const std::int64_t slot = (iFrom + done) % fCapacity;
    const int run = static_cast<int>(std::min<std::int64_t>(iCount - done, fCapacity - slot));
    const float* source = fRing.data() + std::size_t(slot) * fChannels;
    float* target = oFrames + std::size_t(done) * channels;
    if (whole) {
      std::copy_n(source, std::size_t(run) * channels, target);
    } else {
      for (int f = 0; f < run; ++f)
        for (std::size_t c = 0; c < channels; ++c)
          target[std::size_t(f) * channels + c] = source[std::size_t(f) * fChannels + iMap[c]];
    }
    done += run;
  }
  // Keeps the check below after the copying. With capacity 100 and fWriteEnd at 250, frames before
  // 150 are suspect, so a copy from 140 returns 150.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  // Frames the writer has reached since (or is writing now) may have been overwritten.
  return std::max(iFrom, fWriteEnd.load(std::memory_order_acquire) - fCapacity);
}

TSplitStream::TSplitStream(TSplitter& iSplitter, std::shared_ptr<TSplitter> iOwner, bool iSlave,
                           std::vector<int> iMap)
    : fSplitter(iSplitter),
      fOwner(std::move(iOwner)),
      fSlave(iSlave),
      fMap(std::move(iMap)),
      fPosition(iSplitter.Written()) {}

// [audio thread]
int TSplitStream::Read(float* oFrames, int iFrames) {
  // More than the ring holds at once would overwrite the start of this very read.
  iFrames = static_cast<int>(std::min<std::int64_t>(iFrames, fSplitter.fCapacity));
  std::int64_t position = fPosition.load(std::memory_order_relaxed);
  if (!fSlave.load(std::memory_order_acquire) && position + iFrames > fSplitter.Written()) fSplitter.Pull(position + iFrames);
  const std::int64_t written = fSplitter.Written();
  position = std::max(position, written - fSplitter.fCapacity);  // fell behind the ring: skip ahead
  const int count = static_cast<int>(std::clamp<std::int64_t>(written - position, 0, iFrames));
  const std::int64_t intact = fSplitter.Copy(position, count, fMap, oFrames);
  int delivered = count;
  if (intact > position) {
    // The oldest frames were overwritten while copying: keep only the intact tail.
    const int lost = static_cast<int>(std::min<std::int64_t>(intact - position, count));
    delivered = count - lost;
    // The target starts before the source range, so a forward std::copy is valid although they
    // overlap.
    std::copy(oFrames + std::size_t(lost) * fMap.size(), oFrames + std::size_t(count) * fMap.size(), oFrames);
  }
  // Moves on by count, not delivered, because lost frames cannot be read again: from 140 with
  // count 50 and intact 150, 40 are delivered and the position becomes 190.
  fPosition.store(position + count, std::memory_order_release);
  return delivered;
}

bool TSplitStream::Ended() const {
  return fSplitter.fSource->Ended() && fPosition.load(std::memory_order_acquire) >= fSplitter.Written();
}

// Not limited to the ring: a reader that fell behind also counts frames its next Read will skip.
std::int64_t TSplitStream::Available() const {
  return fSplitter.Written() - fPosition.load(std::memory_order_acquire);
}

void TSplitStream::ResetBehind(std::int64_t iFrames) {
  const std::int64_t written = fSplitter.Written();
  fPosition.store(written - std::clamp<std::int64_t>(iFrames, 0, fSplitter.Available()), std::memory_order_release);
}
