#pragma once

#include <cstdint>
#include <optional>

// The four bytes that start every frame of an MPEG-1, 2 or 2.5 layer III stream, taken apart.
struct TMp3FrameHeader {
  bool Mpeg1 = true;  // MPEG-1 (else MPEG-2 or 2.5: half the samples per frame)
  bool Mono = false;
  int BitRate = 0;  // kbit/s
  int SampleRate = 0;
  int Size = 0;             // bytes of the whole frame, header and padding included
  int SamplesPerFrame = 0;  // 1152 or 576

  // A layer III header with a bit rate (free format is not read); nothing for other bytes.
  static std::optional<TMp3FrameHeader> Parse(const std::uint8_t* iBytes);
  // The same stream: version, rate and channel layout alike (the bit rate may differ, as in VBR).
  bool SameStream(const TMp3FrameHeader& iOther) const {
    return Mpeg1 == iOther.Mpeg1 && SampleRate == iOther.SampleRate && Mono == iOther.Mono;
  }
  // Bytes per frame on average at this bit rate: frames pad themselves to keep it, so frame k of a
  // constant bit rate stream starts within a byte of k average frames (a slack of two).
  static constexpr int kAverageSlack = 2;
  double AverageSize() const { return (Mpeg1 ? 144000.0 : 72000.0) * BitRate / SampleRate; }
};
