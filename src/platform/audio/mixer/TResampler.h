#pragma once

#include "platform/audio/mixer/IMixSource.h"

#include <cstdint>
#include <vector>

struct soxr;

// A source at another rate seen through libsoxr at the mixer's rate.
//
// Made on a control thread, where libsoxr does all its allocating: soxr grows its buffers over
// its first calls, so the resampler runs silence through it in the fixed block size it always uses
// (a multiple of the rates' common unit, so that the output grid stays exactly on the source's
// frames) before the audio thread gets it; Read then only calls soxr_process on buffers allocated
// here.
//
// Positions: output frame d lies at input time d × in / out. Marks remember at which input frame a
// run of source positions starts (a jump of the source, or a source whose position runs at another
// pace, as a tempo channel's does), so Position() is the source frame being heard out of the
// resampler, not the one read ahead into it, and Read stops where a jump reaches the output.
class TResampler : public IMixSource {
public:
  TResampler(IMixSource& iSource, int iOutRate);
  ~TResampler() override;
  TResampler(const TResampler&) = delete;
  TResampler& operator=(const TResampler&) = delete;

  int SampleRate() const override { return fOutRate; }
  int Channels() const override { return fChannels; }
  void PrepareRead() override;                     // [audio thread]
  int Read(float* oFrames, int iFrames) override;  // [audio thread]
  bool Ended() const override { return fEnded; }
  bool Stalled() const override { return fStalled; }
  std::int64_t Position() const override;  // [audio thread]
  std::uint64_t Jumps() const override { return fJumps; }
  std::int64_t FramesTo(std::int64_t iPosition) const override;
  std::int64_t ControlPosition() const override { return fSource.ControlPosition(); }

private:
  struct TMark {
    std::int64_t Input = 0;     // input frame (warm-up included) where the run starts
    std::int64_t Position = 0;  // the source's position there
    bool Jump = false;          // a jump of the source, not only a new pace
  };
  static constexpr int kMaxMarks = 64;

  bool Refill();  // one block through soxr; false in a stall
  void AddMark(std::int64_t iInput, std::int64_t iPosition, bool iJump);
  void PassMarks();  // makes the mark of the next output frame the current one
  std::int64_t OutputAt(std::int64_t iInput) const;  // the first output frame at or after an input frame
  const TMark* NextMark() const;

  IMixSource& fSource;
  soxr* fSoxr = nullptr;
  const int fInRate;
  const int fOutRate;
  const int fChannels;
  int fBlockFrames = 0;
  std::vector<float> fBlock;
  int fBlockFill = 0;
  std::vector<float> fOut;
  int fOutStart = 0;
  int fOutCount = 0;
  std::int64_t fFed = 0;       // input frames fed to soxr
  std::int64_t fProduced = 0;  // output frames soxr gave
  std::int64_t fNext = 0;      // output frame Read delivers next
  std::int64_t fEndOutput = -1;
  TMark fMarks[kMaxMarks];
  int fFirstMark = 0;
  int fMarkCount = 0;
  std::int64_t fExpectedSource = -1;
  std::uint64_t fSourceJumps = 0;
  std::uint64_t fJumps = 0;
  bool fSourceEnded = false;
  bool fEnded = false;
  bool fStalled = false;
};
