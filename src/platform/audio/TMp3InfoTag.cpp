#include "platform/audio/TMp3InfoTag.h"

#include "platform/audio/TAudioByteSource.h"

#include <QByteArray>
#include <QtEndian>

namespace {

constexpr int kMp3SyncSearchBytes = 16 * 1024;
constexpr int kMp3InfoBytes = 4 + 32 + 8 + 4 + 4 + 100 + 4 + 24;  // frame header to the LAME delay

std::uint32_t Mp3BE32(const QByteArray& iBytes, int iAt) {
  return qFromBigEndian<std::uint32_t>(iBytes.constData() + iAt);
}

}  // namespace

std::optional<TMp3InfoTag> TMp3InfoTag::Read(TAudioByteSource& iSource) {
  std::int64_t start = 0;
  const QByteArray id3 = iSource.ReadBytes(0, 10);
  if (id3.size() == 10 && id3.startsWith("ID3")) {
    for (int i = 6; i < 10; ++i) start = (start << 7) | (static_cast<unsigned char>(id3[i]) & 0x7F);
    start += 10 + ((static_cast<unsigned char>(id3[5]) & 0x10) ? 10 : 0);
  }
  const QByteArray head = iSource.ReadBytes(start, kMp3SyncSearchBytes + kMp3InfoBytes);
  for (int at = 0; at + kMp3InfoBytes <= head.size() && at < kMp3SyncSearchBytes; ++at) {
    const auto b1 = static_cast<unsigned char>(head[at + 1]);
    if (static_cast<unsigned char>(head[at]) != 0xFF || (b1 & 0xE0) != 0xE0) continue;
    const int version = (b1 >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = (b1 >> 1) & 3;    // 1: layer III
    if (version == 1 || layer != 1) continue;
    const bool mono = ((static_cast<unsigned char>(head[at + 3]) >> 6) & 3) == 3;
    const bool mpeg1 = version == 3;
    const int sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    int field = at + 4 + sideInfo;
    const QByteArray id = head.mid(field, 4);
    // Only the first frame can carry the header: the first sync decides.
    if (id != "Xing" && id != "Info") return std::nullopt;
    const std::uint32_t flags = Mp3BE32(head, field + 4);
    field += 8;
    TMp3InfoTag tag;
    if (!(flags & 1)) return std::nullopt;
    tag.Frames = Mp3BE32(head, field);
    field += 4;
    if (flags & 2) field += 4;    // bytes
    if (flags & 4) field += 100;  // table of contents
    if (flags & 8) field += 4;    // quality
    const QByteArray encoder = head.mid(field, 4);
    if (encoder != "LAME" && encoder != "Lavf" && encoder != "Lavc") return std::nullopt;
    const auto* delays = reinterpret_cast<const unsigned char*>(head.constData() + field + 21);
    tag.SamplesPerFrame = mpeg1 ? 1152 : 576;
    tag.EncoderDelay = (delays[0] << 4) | (delays[1] >> 4);
    tag.EncoderPadding = ((delays[1] & 0x0F) << 8) | delays[2];
    if (tag.Frames <= 0 || tag.ExactLength() <= 0) return std::nullopt;
    return tag;
  }
  return std::nullopt;
}
