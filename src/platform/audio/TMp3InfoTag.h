#pragma once

#include <cstdint>
#include <optional>

class TAudioByteSource;

// The Xing/Info header of an MP3 file (the first frame, after an ID3v2 tag) with its LAME
// extension: the number of frames, and the encoder's delay at the start and padding at the end.
// From them the exact length of the programme audio is known at open, without a prescan.
struct TMp3InfoTag {
  bool ConstantBitRate = false;  // "Info" (what encoders write for CBR), not "Xing"
  bool Gapless = false;          // a frame count and the LAME extension's delay and padding
  std::int64_t Frames = 0;       // audio frames, the header's own frame not included
  int SamplesPerFrame = 0;       // 1152 (MPEG-1) or 576 (MPEG-2 and 2.5)
  int EncoderDelay = 0;
  int EncoderPadding = 0;

  // The programme audio's frames, what a gapless decoder delivers; for a Gapless tag only.
  std::int64_t ExactLength() const { return Frames * SamplesPerFrame - EncoderDelay - EncoderPadding; }

  // The header of the file's first frame; nothing when that frame carries none.
  static std::optional<TMp3InfoTag> Read(TAudioByteSource& iSource);
};
