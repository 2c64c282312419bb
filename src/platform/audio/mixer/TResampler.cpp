#include "platform/audio/mixer/TResampler.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <soxr.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

namespace {

// Blocks of silence run through soxr before the audio thread gets it: enough for its buffers to
// reach the size they keep.
constexpr int kResamplerWarmUpBlocks = 64;
constexpr int kResamplerBlockFrames = 256;
constexpr int kResamplerMaxIdleTurns = 8;

// A block size near 256 frames that holds a whole number of the rates' common unit, so that every
// block boundary (the warm-up's end above all) falls on an exact output frame.
int ResamplerBlockFrames(int iInRate, int iOutRate) {
  const int unit = iInRate / std::gcd(iInRate, iOutRate);
  if (unit > 2 * kResamplerBlockFrames) return kResamplerBlockFrames;
  return unit * std::max(1, (kResamplerBlockFrames + unit / 2) / unit);
}

}  // namespace

TResampler::TResampler(IMixSource& iSource, int iOutRate)
    : fSource(iSource), fInRate(iSource.SampleRate()), fOutRate(iOutRate), fChannels(iSource.Channels()) {
  fBlockFrames = ResamplerBlockFrames(fInRate, fOutRate);
  fBlock.assign(static_cast<std::size_t>(fBlockFrames) * fChannels, 0.0f);
  const auto outFrames =
      static_cast<std::size_t>(static_cast<std::int64_t>(fBlockFrames) * fOutRate / fInRate) * 2 + 256;
  fOut.assign(outFrames * fChannels, 0.0f);
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t error = nullptr;
  fSoxr = soxr_create(fInRate, fOutRate, static_cast<unsigned>(fChannels), &error, &io, &quality, &runtime);
  if (error || !fSoxr)
    throw Exception(
        FormatText(Translate("Cannot create a resampler: %s"), {QString::fromUtf8(soxr_strerror(error))}));
  for (int block = 0; block < kResamplerWarmUpBlocks; ++block) {
    std::size_t used = 0, done = 0;
    soxr_process(fSoxr, fBlock.data(), static_cast<std::size_t>(fBlockFrames), &used, fOut.data(), outFrames,
                 &done);
    fFed += static_cast<std::int64_t>(used);
    fProduced += static_cast<std::int64_t>(done);
  }
  // The source's first frame meets the output where the warm-up ended.
  fNext = OutputAt(fFed);
}

TResampler::~TResampler() { soxr_delete(fSoxr); }

std::int64_t TResampler::OutputAt(std::int64_t iInput) const {
  const __int128 scaled = static_cast<__int128>(iInput) * fOutRate;
  return static_cast<std::int64_t>((scaled + fInRate - 1) / fInRate);
}

const TResampler::TMark* TResampler::NextMark() const {
  return fMarkCount > 1 ? &fMarks[(fFirstMark + 1) % kMaxMarks] : nullptr;
}

// [audio thread]
void TResampler::AddMark(std::int64_t iInput, std::int64_t iPosition, bool iJump) {
  if (fMarkCount == kMaxMarks) {
    // Out of room (a storm of tiny loops): the newest mark moves, which costs only exactness.
    TMark& last = fMarks[(fFirstMark + kMaxMarks - 1) % kMaxMarks];
    last = {iInput, iPosition, iJump || last.Jump};
    return;
  }
  fMarks[(fFirstMark + fMarkCount) % kMaxMarks] = {iInput, iPosition, iJump};
  ++fMarkCount;
}

// [audio thread]
void TResampler::PassMarks() {
  for (const TMark* next = NextMark(); next && OutputAt(next->Input) <= fNext; next = NextMark()) {
    if (next->Jump) ++fJumps;
    fFirstMark = (fFirstMark + 1) % kMaxMarks;
    --fMarkCount;
  }
}

// [audio thread]
void TResampler::PrepareRead() {
  PassMarks();
  if (fMarkCount == 0) fSource.PrepareRead();
}

// [audio thread]
std::int64_t TResampler::Position() const {
  if (fMarkCount == 0) return fSource.Position();
  const TMark& mark = fMarks[fFirstMark];
  const __int128 inputTime =
      static_cast<__int128>(fNext) * fInRate - static_cast<__int128>(mark.Input) * fOutRate;
  return mark.Position + static_cast<std::int64_t>(inputTime / fOutRate);
}

// [audio thread]
std::int64_t TResampler::FramesTo(std::int64_t iPosition) const {
  if (fMarkCount == 0) {
    const __int128 frames = static_cast<__int128>(iPosition - fSource.Position()) * fOutRate;
    return static_cast<std::int64_t>((frames + fInRate - 1) / fInRate);
  }
  const TMark& mark = fMarks[fFirstMark];
  return OutputAt(iPosition - mark.Position + mark.Input) - fNext;
}

// [audio thread]
bool TResampler::Refill() {
  for (int idleTurns = 0; fBlockFill < fBlockFrames;) {
    float* into = fBlock.data() + static_cast<std::size_t>(fBlockFill) * fChannels;
    const int want = fBlockFrames - fBlockFill;
    if (fSourceEnded) {
      std::fill(into, into + static_cast<std::size_t>(want) * fChannels, 0.0f);
      fBlockFill = fBlockFrames;
      break;
    }
    fSource.PrepareRead();
    const std::int64_t position = fSource.Position();
    const std::uint64_t jumps = fSource.Jumps();
    if (fMarkCount == 0 || jumps != fSourceJumps || position != fExpectedSource)
      AddMark(fFed + fBlockFill, position, fMarkCount > 0 && jumps != fSourceJumps);
    fSourceJumps = jumps;
    const int got = fSource.Read(into, want);
    fBlockFill += got;
    fExpectedSource = position + got;
    if (got == want) continue;
    if (fSource.Ended()) {
      fSourceEnded = true;
      fEndOutput = OutputAt(fFed + fBlockFill);
    } else if (fSource.Stalled() || (got == 0 && ++idleTurns == kResamplerMaxIdleTurns)) {
      return false;  // the rest of the block comes with the source's next data
    }
  }
  const std::size_t outFrames = fOut.size() / fChannels;
  std::size_t used = 0, done = 0;
  soxr_process(fSoxr, fBlock.data(), static_cast<std::size_t>(fBlockFrames), &used, fOut.data(), outFrames,
               &done);
  fFed += static_cast<std::int64_t>(used);
  fBlockFill = 0;
  // Output frames before the source's first frame belong to the warm-up.
  const auto skip =
      static_cast<int>(std::clamp<std::int64_t>(fNext - fProduced, 0, static_cast<std::int64_t>(done)));
  fOutStart = skip;
  fOutCount = static_cast<int>(done) - skip;
  fProduced += static_cast<std::int64_t>(done);
  return true;
}

// [audio thread]
int TResampler::Read(float* oFrames, int iFrames) {
  fStalled = false;
  int produced = 0;
  while (produced < iFrames && !fEnded) {
    PassMarks();
    if (fEndOutput >= 0 && fNext >= fEndOutput) {
      fEnded = true;
      break;
    }
    if (fOutCount == 0) {
      if (!Refill()) {
        fStalled = true;
        break;
      }
      continue;
    }
    const TMark* next = NextMark();
    std::int64_t count = std::min(iFrames - produced, fOutCount);
    if (next) count = std::min(count, OutputAt(next->Input) - fNext);
    if (fEndOutput >= 0) count = std::min(count, fEndOutput - fNext);
    std::memcpy(oFrames + static_cast<std::size_t>(produced) * fChannels,
                fOut.data() + static_cast<std::size_t>(fOutStart) * fChannels,
                sizeof(float) * static_cast<std::size_t>(count) * fChannels);
    fOutStart += static_cast<int>(count);
    fOutCount -= static_cast<int>(count);
    fNext += count;
    produced += static_cast<int>(count);
    // A jump of the source reaches the output here: the caller sees the new run whole.
    if (next && next->Jump && OutputAt(next->Input) == fNext) break;
  }
  PassMarks();
  return produced;
}
