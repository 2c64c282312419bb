#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

// What one mixer input mixed, segment by segment, kept for a short while so that its position and
// level can be told for the mixer frame that is heard now (mixed frames minus what the output still
// buffers) rather than for the last one mixed.
//
// One writer (the render thread) and any number of readers without locks: each entry carries a
// sequence number that is odd while the entry is written, and a reader that sees it change skips
// the entry. A seek starts a new generation, so positions from before it are never reported after.
// In the order written, entries run by generation and, within one, by mixer frame: a reader finds
// the heard entry by bisection, without looking at every entry.
class TMixHistory {
public:
  explicit TMixHistory(int iChannels, int iEntries = 512);

  // [audio thread] A new timeline begins at source frame iSourceStart.
  void Restart(std::int64_t iSourceStart) noexcept;
  // [audio thread] iFrames mixer frames from iMixerFrame took the source from iSourceStart to
  // iSourceEnd; iSamples holds the source's interleaved frames (for the peaks).
  void Record(std::int64_t iMixerFrame, int iFrames, std::int64_t iSourceStart, std::int64_t iSourceEnd,
              const float* iSamples) noexcept;

  // The source frame heard at iMixerFrame. iMixedTo is the mixer frame mixed last (-1: unknown): an
  // output whose clock runs ahead of its pulls (the no-audio one) is heard past it, and a run still
  // mixed there goes on at its pace up to iMixerFrame instead of standing at its last frame mixed.
  std::int64_t PositionAt(std::int64_t iMixerFrame, std::int64_t iMixedTo = -1) const;
  // The peak of each channel over the mixer frames [iMixerFrame - iFrames, iMixerFrame); zeros
  // where nothing of this input sounded.
  void PeaksBefore(std::int64_t iMixerFrame, std::int64_t iFrames, float* oPeaks) const;

private:
  struct TEntry {
    std::atomic<std::uint64_t> Seq{0};
    std::atomic<std::uint64_t> Number{0};  // how many were written before it
    std::atomic<std::uint64_t> Generation{0};
    std::atomic<std::int64_t> MixerFrame{0};
    std::atomic<std::int64_t> SourceStart{0};
    std::atomic<std::int64_t> SourceEnd{0};
    std::atomic<int> Frames{0};
  };
  struct TEntryCopy {
    std::uint64_t Number;
    std::uint64_t Generation;
    std::int64_t MixerFrame, SourceStart, SourceEnd;
    int Frames;
  };
  // Copies entry iIndex (and its peaks into oPeaks when given); false when it was being written.
  bool ReadEntry(int iIndex, TEntryCopy& oCopy, float* oPeaks) const;

  const int fChannels;
  const int fCount;
  std::unique_ptr<TEntry[]> fEntries;
  std::unique_ptr<std::atomic<float>[]> fPeaks;
  // Entries written so far, the number of the next: only the render thread adds to it.
  std::atomic<std::uint64_t> fWritten{0};
  std::int64_t fLastEnd = -1;      // render side: mixer frame after the last record
  std::atomic<std::uint64_t> fGeneration{1};
  std::atomic<std::int64_t> fGenerationStart{0};
};
