#include "platform/audio/mixer/TMixHistory.h"

#include <algorithm>
#include <cmath>

namespace {

// The peak of each of iChannels channels of iFrames interleaved frames into oPeaks (one writer).
// Eight lanes of samples at a time, each keeping a maximum of its own, folded at the end: a loop
// the compiler turns into vector instructions at -O2 (a strided maximum per channel stayed scalar
// and was the largest single cost of a mixing thread's render). // [audio thread]
void StorePeaks(const float* iSamples, int iFrames, int iChannels, std::atomic<float>* oPeaks) noexcept {
  constexpr int kLanes = 8;
  float lanes[kLanes] = {};
  // Whole frames per step, so that lane l always holds channel l % iChannels; lanes beyond it
  // read samples that the next step reads again.
  const int step = kLanes / iChannels * iChannels;
  const std::size_t samples = static_cast<std::size_t>(iFrames) * iChannels;
  std::size_t s = 0;
  if (step > 0)
    for (; s + kLanes <= samples; s += static_cast<std::size_t>(step))
      for (int l = 0; l < kLanes; ++l) {
        const float value = std::fabs(iSamples[s + l]);
        lanes[l] = lanes[l] < value ? value : lanes[l];
      }
  const auto raise = [&](int iChannel, float iValue) {
    if (iValue > oPeaks[iChannel].load(std::memory_order_relaxed)) oPeaks[iChannel].store(iValue, std::memory_order_relaxed);
  };
  for (int c = 0; c < iChannels; ++c) oPeaks[c].store(0.0f, std::memory_order_relaxed);
  for (int l = 0; l < step; ++l) raise(l % iChannels, lanes[l]);
  for (; s < samples; ++s) raise(static_cast<int>(s % static_cast<std::size_t>(iChannels)), std::fabs(iSamples[s]));
}

}  // namespace

TMixHistory::TMixHistory(int iChannels, int iEntries)
    : fChannels(iChannels),
      fCount(std::max(iEntries, 2)),
      fEntries(std::make_unique<TEntry[]>(static_cast<std::size_t>(fCount))),
      fPeaks(std::make_unique<std::atomic<float>[]>(static_cast<std::size_t>(fCount) * iChannels)) {}

// [audio thread]
void TMixHistory::Restart(std::int64_t iSourceStart) noexcept {
  fGenerationStart.store(iSourceStart, std::memory_order_relaxed);
  fGeneration.fetch_add(1, std::memory_order_release);
  fLastEnd = -1;
}

// [audio thread]
void TMixHistory::Record(std::int64_t iMixerFrame, int iFrames, std::int64_t iSourceStart,
                         std::int64_t iSourceEnd, const float* iSamples) noexcept {
  // The mixer moved back (a new mixer position): what was recorded before is another timeline.
  if (iMixerFrame < fLastEnd) Restart(iSourceStart);
  fLastEnd = iMixerFrame + iFrames;
  const std::uint64_t number = fWritten.load(std::memory_order_relaxed);
  const auto slot = static_cast<std::size_t>(number % static_cast<std::uint64_t>(fCount));
  TEntry& entry = fEntries[slot];
  std::atomic<float>* peaks = &fPeaks[slot * static_cast<std::size_t>(fChannels)];

  const std::uint64_t seq = entry.Seq.load(std::memory_order_relaxed);
  entry.Seq.store(seq + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  entry.Number.store(number, std::memory_order_relaxed);
  entry.Generation.store(fGeneration.load(std::memory_order_relaxed), std::memory_order_relaxed);
  entry.MixerFrame.store(iMixerFrame, std::memory_order_relaxed);
  entry.SourceStart.store(iSourceStart, std::memory_order_relaxed);
  entry.SourceEnd.store(iSourceEnd, std::memory_order_relaxed);
  entry.Frames.store(iFrames, std::memory_order_relaxed);
  StorePeaks(iSamples, iFrames, fChannels, peaks);
  entry.Seq.store(seq + 2, std::memory_order_release);
  fWritten.store(number + 1, std::memory_order_release);
}

bool TMixHistory::ReadEntry(int iIndex, TEntryCopy& oCopy, float* oPeaks) const {
  const TEntry& entry = fEntries[static_cast<std::size_t>(iIndex)];
  const std::uint64_t before = entry.Seq.load(std::memory_order_acquire);
  if (before == 0 || (before & 1) != 0) return false;
  oCopy = {entry.Number.load(std::memory_order_relaxed), entry.Generation.load(std::memory_order_relaxed),
           entry.MixerFrame.load(std::memory_order_relaxed),
           entry.SourceStart.load(std::memory_order_relaxed), entry.SourceEnd.load(std::memory_order_relaxed),
           entry.Frames.load(std::memory_order_relaxed)};
  if (oPeaks)
    for (int c = 0; c < fChannels; ++c)
      oPeaks[c] = fPeaks[static_cast<std::size_t>(iIndex) * fChannels + c].load(std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_acquire);
  return entry.Seq.load(std::memory_order_relaxed) == before;
}

std::int64_t TMixHistory::PositionAt(std::int64_t iMixerFrame, std::int64_t iMixedTo) const {
  const std::uint64_t generation = fGeneration.load(std::memory_order_acquire);
  const std::int64_t start = fGenerationStart.load(std::memory_order_relaxed);
  const std::uint64_t written = fWritten.load(std::memory_order_acquire);
  const auto count = static_cast<std::uint64_t>(fCount);
  // Reads entry number iNumber; false when it is being written or was written over meanwhile
  // (which happens to the oldest only).
  const auto read = [&](std::uint64_t iNumber, TEntryCopy& oEntry) {
    return ReadEntry(static_cast<int>(iNumber % count), oEntry, nullptr) && oEntry.Number == iNumber;
  };
  // The first entry after what is heard: of a later timeline, or of this one and not yet heard.
  // Entries written over count as before it, as they were the oldest.
  std::uint64_t low = written > count ? written - count : 0, high = written;
  const std::uint64_t oldest = low;
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
    TEntryCopy entry;
    const bool after = read(middle, entry) && (entry.Generation > generation ||
                                               (entry.Generation == generation && entry.MixerFrame > iMixerFrame));
    if (after) high = middle;
    else low = middle + 1;
  }
  TEntryCopy heard;
  if (low == oldest || !read(low - 1, heard) || heard.Generation != generation) {
    // Nothing of this timeline heard yet: where it begins (the oldest kept, if older ones are gone).
    TEntryCopy earliest;
    return low < written && read(low, earliest) && earliest.Generation == generation ? earliest.SourceStart : start;
  }
  const std::int64_t into = iMixerFrame - heard.MixerFrame;
  const bool mixedToTheEnd = heard.MixerFrame + heard.Frames == iMixedTo;
  if (into >= heard.Frames && !mixedToTheEnd) return heard.SourceEnd;  // heard up to a pause, stall or end
  return heard.SourceStart + (heard.SourceEnd - heard.SourceStart) * into / heard.Frames;
}

void TMixHistory::PeaksBefore(std::int64_t iMixerFrame, std::int64_t iFrames, float* oPeaks) const {
  std::fill_n(oPeaks, fChannels, 0.0f);
  const std::uint64_t generation = fGeneration.load(std::memory_order_acquire);
  std::unique_ptr<float[]> peaks = std::make_unique<float[]>(static_cast<std::size_t>(fChannels));
  for (int i = 0; i < fCount; ++i) {
    TEntryCopy entry;
    if (!ReadEntry(i, entry, peaks.get()) || entry.Generation != generation) continue;
    if (entry.MixerFrame >= iMixerFrame || entry.MixerFrame + entry.Frames <= iMixerFrame - iFrames) continue;
    for (int c = 0; c < fChannels; ++c) oPeaks[c] = std::max(oPeaks[c], peaks[c]);
  }
}
