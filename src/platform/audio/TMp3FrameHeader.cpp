/*
 * Decodes one frame header from its bit fields and derives the frame's size and sample count from
 * them. The caller must supply four readable bytes.
 */
#include "platform/audio/TMp3FrameHeader.h"

namespace {

constexpr int kMp3BitRatesMpeg1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int kMp3BitRatesMpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr int kMp3SampleRatesMpeg1[3] = {44100, 48000, 32000};

}  // namespace

std::optional<TMp3FrameHeader> TMp3FrameHeader::Parse(const std::uint8_t* iBytes) {
  if (iBytes[0] != 0xFF || (iBytes[1] & 0xE0) != 0xE0) return std::nullopt;
  const int version = (iBytes[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5, 1: reserved
  const int layer = (iBytes[1] >> 1) & 3;    // 1: layer III
  const int bitRateIndex = iBytes[2] >> 4;
  const int rateIndex = (iBytes[2] >> 2) & 3;
  if (version == 1 || layer != 1 || rateIndex == 3) return std::nullopt;
  TMp3FrameHeader header;
  header.Mpeg1 = version == 3;
  header.BitRate = (header.Mpeg1 ? kMp3BitRatesMpeg1 : kMp3BitRatesMpeg2)[bitRateIndex];
  // Both ends of the bit rate tables are 0, so indexes 0 and 15 are rejected here.
  if (header.BitRate == 0) return std::nullopt;
  // Each older version halves the rate: 44100 gives 22050 for MPEG-2 and 11025 for MPEG-2.5.
  header.SampleRate = kMp3SampleRatesMpeg1[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  header.Mono = (iBytes[3] >> 6) == 3;
  header.SamplesPerFrame = header.Mpeg1 ? 1152 : 576;
  const int padding = (iBytes[2] >> 1) & 1;
  // 128 kbit/s at 44100 Hz gives 18432000 / 44100 = 417 bytes, or 418 with padding.
  header.Size = (header.Mpeg1 ? 144000 : 72000) * header.BitRate / header.SampleRate + padding;
  return header;
}
