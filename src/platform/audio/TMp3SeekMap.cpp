#include "platform/audio/TMp3SeekMap.h"

#include "platform/audio/TAudioByteSource.h"

#include <QByteArray>

#include <cmath>
#include <limits>

namespace {

constexpr int kMp3CheckpointEvery = 8;
constexpr int kMp3WalkBlock = 256 * 1024;

std::optional<TMp3FrameHeader> Mp3HeaderIn(const QByteArray& iBytes, int iAt) {
  if (iAt < 0 || iAt + 4 > iBytes.size()) return std::nullopt;
  return TMp3FrameHeader::Parse(reinterpret_cast<const std::uint8_t*>(iBytes.constData()) + iAt);
}

}  // namespace

std::unique_ptr<TMp3SeekMap> TMp3SeekMap::Create(TAudioByteSource& iSource, std::int64_t iFirstFrame,
                                                 std::int64_t iAudioEnd, bool iMayBeConstant) {
  const std::optional<TMp3FrameHeader> first = Mp3HeaderIn(iSource.ReadBytes(iFirstFrame, 4), 0);
  if (!first) return nullptr;
  std::unique_ptr<TMp3SeekMap> map(new TMp3SeekMap(iSource, iFirstFrame, iAudioEnd, *first));
  if (iMayBeConstant) map->fConstantFrames = map->CountConstantFrames();
  return map;
}

// A header of this stream at iPos (at the first frame's bit rate when iConstant), followed by
// another one or by the end of the audio.
bool TMp3SeekMap::IsFrameOfStream(std::int64_t iPos, bool iConstant) {
  const std::optional<TMp3FrameHeader> header = Mp3HeaderIn(fSource.ReadBytes(iPos, 4), 0);
  if (!header || !header->SameStream(fFirst) || (iConstant && header->BitRate != fFirst.BitRate))
    return false;
  const std::int64_t next = iPos + header->Size;
  if (next == fAudioEnd) return true;
  const std::optional<TMp3FrameHeader> following = Mp3HeaderIn(fSource.ReadBytes(next, 4), 0);
  return following && following->SameStream(fFirst) && (!iConstant || following->BitRate == fFirst.BitRate);
}

// Where frame iNumber of a constant bit rate stream starts, if a frame is there.
std::optional<std::int64_t> TMp3SeekMap::ConstantFrame(std::int64_t iNumber) {
  const auto expected = fFirstFrame + static_cast<std::int64_t>(
                                          std::floor(static_cast<double>(iNumber) * fFirst.AverageSize()));
  for (std::int64_t pos = expected - TMp3FrameHeader::kAverageSlack;
       pos <= expected + TMp3FrameHeader::kAverageSlack; ++pos)
    if (pos >= fFirstFrame && IsFrameOfStream(pos, true)) return pos;
  return std::nullopt;
}

// The number of frames when the last one ends where the audio ends and frames sit where a
// constant bit rate puts them there and in the middle; -1 otherwise (a VBR stream without a
// header, a cut or damaged file).
std::int64_t TMp3SeekMap::CountConstantFrames() {
  const double fit = static_cast<double>(fAudioEnd - fFirstFrame) / fFirst.AverageSize();
  const auto count = static_cast<std::int64_t>(std::llround(fit));
  if (count < 1 ||
      std::abs(fit - static_cast<double>(count)) * fFirst.AverageSize() > TMp3FrameHeader::kAverageSlack)
    return -1;
  const std::optional<std::int64_t> last = ConstantFrame(count - 1);
  if (!last) return -1;
  const std::optional<TMp3FrameHeader> header = Mp3HeaderIn(fSource.ReadBytes(*last, 4), 0);
  if (*last + header->Size != fAudioEnd) return -1;
  return count < 3 || ConstantFrame(count / 2) ? count : -1;
}

const std::uint8_t* TMp3SeekMap::WalkBytes(std::int64_t iPos) {
  const auto have = static_cast<std::int64_t>(fBlock.size());
  if (iPos < fBlockStart || iPos + 4 > fBlockStart + have) {
    fBlock.resize(kMp3WalkBlock);
    int filled = 0;
    while (filled < kMp3WalkBlock) {
      const int read = fSource.ReadAt(iPos + filled, fBlock.data() + filled, kMp3WalkBlock - filled);
      if (read <= 0) break;
      filled += read;
    }
    fBlock.resize(static_cast<std::size_t>(filled));
    fBlockStart = iPos;
    if (filled < 4) return nullptr;
  }
  return fBlock.data() + (iPos - fBlockStart);
}

// Where the file ends, once the walk's block has reached it (a block read short).
std::int64_t TMp3SeekMap::WalkedFileEnd() const {
  const auto have = static_cast<std::int64_t>(fBlock.size());
  return have < kMp3WalkBlock ? fBlockStart + have : std::numeric_limits<std::int64_t>::max();
}

void TMp3SeekMap::WalkTo(std::int64_t iNumber) {
  while (!fWalkEnded && fWalkNumber <= iNumber) {
    const std::uint8_t* bytes = WalkBytes(fWalkPos);
    const std::optional<TMp3FrameHeader> header = bytes ? TMp3FrameHeader::Parse(bytes) : std::nullopt;
    // The end of the file, the tags at the end or damage: the walk goes no further (a seek there
    // is FFmpeg's). A frame that the end of the file cuts off is not counted: it would decode as
    // noise.
    const bool cutOff = header && fWalkPos + header->Size > WalkedFileEnd();
    if (!header || !header->SameStream(fFirst) || cutOff) {
      fWalkEnded = true;
      fWalkReachedEnd = !bytes || cutOff || fWalkPos >= fAudioEnd;
      break;
    }
    if (fWalkNumber % kMp3CheckpointEvery == 0) fCheckpoints.push_back(fWalkPos);
    fWalkPos += header->Size;
    ++fWalkNumber;
  }
  // Only the block a walk goes on from is worth keeping.
  if (fWalkEnded) {
    fBlock.clear();
    fBlock.shrink_to_fit();
  }
}

TMp3FrameIndex TMp3SeekMap::WalkAll() {
  WalkTo(std::numeric_limits<std::int64_t>::max() - 1);
  return {fCheckpoints, fWalkNumber, fWalkReachedEnd};
}

void TMp3SeekMap::Adopt(const TMp3FrameIndex& iIndex) {
  if (!Walks() || iIndex.Checkpoints.empty() || iIndex.Checkpoints.front() != fFirstFrame) return;
  // The index is of this file's version as far as its identity tells; a file rewritten within
  // the granularity of its time stamps could still pass for it, so its places must hold frames here.
  for (const std::int64_t place : {iIndex.Checkpoints[iIndex.Checkpoints.size() / 2], iIndex.Checkpoints.back()})
    if (!IsFrameOfStream(place, false)) return;
  fCheckpoints = iIndex.Checkpoints;
  fWalkNumber = iIndex.Frames;
  fWalkReachedEnd = iIndex.ReachedEnd;
  fWalkEnded = true;
  fBlock.clear();
  fBlock.shrink_to_fit();
}

std::int64_t TMp3SeekMap::WholeFrames() {
  if (fConstantFrames >= 0) return fConstantFrames;
  WalkTo(std::numeric_limits<std::int64_t>::max() - 1);
  return fWalkReachedEnd ? fWalkNumber : -1;
}

std::optional<TMp3SeekMap::TFrame> TMp3SeekMap::FrameAtOrBefore(std::int64_t iNumber) {
  if (iNumber < 0) return std::nullopt;
  if (fConstantFrames >= 0) {
    const std::optional<std::int64_t> pos = iNumber < fConstantFrames ? ConstantFrame(iNumber) : std::nullopt;
    return pos ? std::optional<TFrame>(TFrame{*pos, iNumber}) : std::nullopt;
  }
  WalkTo(iNumber);
  if (iNumber >= fWalkNumber) return std::nullopt;
  const auto checkpoint = static_cast<std::size_t>(iNumber / kMp3CheckpointEvery);
  return TFrame{fCheckpoints[checkpoint], static_cast<std::int64_t>(checkpoint) * kMp3CheckpointEvery};
}
