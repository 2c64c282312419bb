#pragma once

#include <cstdint>
#include <optional>

class TAudioByteSource;

// The Xing/Info header of an MP3 file (the first frame, after an ID3v2 tag) with its LAME
// extension: the number of frames, and the encoder's delay at the start and padding at the end.
// From them the exact length of the programme audio is known at open, without a prescan.
struct TMp3InfoTag {
  std::int64_t Frames = 0;  // frames of the stream, the header's own frame included
  int SamplesPerFrame = 0;  // 1152 (MPEG-1) or 576 (MPEG-2 and 2.5)
  int EncoderDelay = 0;
  int EncoderPadding = 0;

  // The programme audio's frames: what a gapless decoder delivers.
  std::int64_t ExactLength() const { return Frames * SamplesPerFrame - EncoderDelay - EncoderPadding; }

  // The header with a frame count and a LAME extension; nothing when the file has none (it then
  // has no gapless information either).
  static std::optional<TMp3InfoTag> Read(TAudioByteSource& iSource);
};
