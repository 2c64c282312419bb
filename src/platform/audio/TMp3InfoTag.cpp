/*
 * Finds the first layer III frame after any ID3v2 tag and reads the Xing or Info fields stored
 * behind its side information. The optional fields are packed without gaps, so a running offset
 * moves past those that the flags announce. The counts are later compared with the file size to
 * notice a file that was cut short.
 */
#include "platform/audio/TMp3InfoTag.h"

#include "platform/audio/TAudioByteSource.h"
#include "platform/audio/TAudioTagReader.h"
#include "platform/audio/TMp3FrameHeader.h"

#include <QByteArray>
#include <QtEndian>

#include <cmath>

namespace {

constexpr int kMp3SyncSearchBytes = 16 * 1024;
// 180 bytes, the furthest any field can reach when all optional ones are present. Read requires
// this many from the sync on, so its later field reads need no bounds checks of their own.
constexpr int kMp3InfoBytes = 4 + 32 + 8 + 4 + 4 + 100 + 4 + 24;  // frame header to the LAME delay

std::uint32_t Mp3BE32(const QByteArray& iBytes, int iAt) {
  return qFromBigEndian<std::uint32_t>(iBytes.constData() + iAt);
}

}  // namespace

std::int64_t TMp3InfoTag::CountedBytes() const {
  // At 128 kbit/s and 44100 Hz, 1000 frames average 417.959 bytes: 417 for the header's frame plus
  // 417959 gives 418376.
  if (ConstantBitRate) return FrameSize + std::llround(static_cast<double>(Frames) * AverageFrameSize);
  return StreamBytes;
}

bool TMp3InfoTag::HoldsIn(std::int64_t iFileSize) const {
  // A download of unknown size cannot tell (and must not be read through to find out).
  const std::int64_t counted = CountedBytes();
  return iFileSize < 0 || counted < 0 || iFileSize - FrameStart + TMp3FrameHeader::kAverageSlack >= counted;
}

std::optional<TMp3InfoTag> TMp3InfoTag::Read(TAudioByteSource& iSource) {
  const std::int64_t start = TAudioTagReader::ID3v2Size(iSource.ReadBytes(0, 10));
  const QByteArray head = iSource.ReadBytes(start, kMp3SyncSearchBytes + kMp3InfoBytes);
  for (int at = 0; at + kMp3InfoBytes <= head.size() && at < kMp3SyncSearchBytes; ++at) {
    const std::optional<TMp3FrameHeader> frame =
        TMp3FrameHeader::Parse(reinterpret_cast<const std::uint8_t*>(head.constData()) + at);
    if (!frame) continue;
    // The side information's size depends on version and channels; for MPEG-1 stereo the
    // identifier starts 4 + 32 = 36 bytes into the frame.
    const int sideInfo = frame->Mpeg1 ? (frame->Mono ? 17 : 32) : (frame->Mono ? 9 : 17);
    int field = at + 4 + sideInfo;
    const QByteArray id = head.mid(field, 4);
    // Only the first frame can carry the header: the first sync decides.
    if (id != "Xing" && id != "Info") return std::nullopt;
    TMp3InfoTag tag;
    tag.ConstantBitRate = id == "Info";
    tag.SamplesPerFrame = frame->SamplesPerFrame;
    tag.FrameStart = start + at;
    tag.FrameSize = frame->Size;
    tag.AverageFrameSize = frame->AverageSize();
    const std::uint32_t flags = Mp3BE32(head, field + 4);
    field += 8;
    if (flags & 1) {
      tag.Frames = Mp3BE32(head, field);
      field += 4;
    }
    if (flags & 2) {
      tag.StreamBytes = Mp3BE32(head, field);
      field += 4;
    }
    if (flags & 4) field += 100;  // table of contents
    if (flags & 8) field += 4;    // quality
    const QByteArray encoder = head.mid(field, 4);
    if ((flags & 1) && (encoder == "LAME" || encoder == "Lavf" || encoder == "Lavc")) {
      const auto* delays = reinterpret_cast<const unsigned char*>(head.constData() + field + 21);
      // Two 12-bit values share three bytes: 0x24 0x04 0x5A gives a delay of 0x240 = 576 and a
      // padding of 0x45A = 1114.
      tag.EncoderDelay = (delays[0] << 4) | (delays[1] >> 4);
      tag.EncoderPadding = ((delays[1] & 0x0F) << 8) | delays[2];
      tag.Gapless = tag.Frames > 0 && tag.ExactLength() > 0;
    }
    return tag;
  }
  return std::nullopt;
}
