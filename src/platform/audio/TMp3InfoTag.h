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
  std::int64_t FrameStart = 0;    // where the header's own frame starts
  int FrameSize = 0;              // and its bytes
  double AverageFrameSize = 0;    // bytes per frame at the header frame's bit rate
  std::int64_t StreamBytes = -1;  // the stream's bytes from the header's frame on, when it counts them

  // The programme audio's frames, what a gapless decoder delivers; for a Gapless tag only.
  std::int64_t ExactLength() const { return Frames * SamplesPerFrame - EncoderDelay - EncoderPadding; }
  // The bytes of the stream from the header's frame on, as the header counts them: its frames at
  // the constant bit rate of an "Info" header, its byte count otherwise; -1 when it counts none.
  std::int64_t CountedBytes() const;
  // Whether a file of iFileSize bytes (-1: not known) holds what the header counts. A file cut
  // short keeps its header, whose frame count is then a claim that the bytes present no longer
  // make good.
  bool HoldsIn(std::int64_t iFileSize) const;

  // The header of the file's first frame; nothing when that frame carries none.
  static std::optional<TMp3InfoTag> Read(TAudioByteSource& iSource);
};
