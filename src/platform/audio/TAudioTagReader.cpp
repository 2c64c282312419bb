/*
 * Gathers a file's tags from its raw bytes and from FFmpeg's metadata pairs. TagBlocks runs the
 * readers and keeps the blocks that are not empty. The byte readers go through ReadAt, which
 * caches the head and tail of the file, and they check sizes found in the file against limits
 * before using them. Pairs, whether parsed here or handed in, become one list form in ToTagList.
 */
#include "platform/audio/TAudioTagReader.h"

#include "platform/audio/TAudioByteSource.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

constexpr int kTagApeFooterSize = 32;
constexpr int kTagID3v1Size = 128;
constexpr int kTagMaxBlock = 16 * 1024 * 1024; // larger tag blocks are damage, not tags
constexpr int kTagCachedBytes = 4096;           // at the start and at the end of the file

// The caller makes sure that four bytes exist at iOffset.
std::uint32_t TagLE32(const QByteArray& iBytes, int iOffset) {
  return qFromLittleEndian<std::uint32_t>(iBytes.constData() + iOffset);
}

} // namespace

// The size is taken once. A negative one counts as unknown: the tags at the file's end are then
// not looked for, and the RIFF walk runs until a read comes up short.
TAudioTagReader::TAudioTagReader(TAudioByteSource& iSource) : fSource(iSource), fSize(iSource.Size()) {}

QByteArray TAudioTagReader::ReadAt(std::int64_t iOffset, int iLength) {
  if (iOffset < 0 || iLength <= 0) return {};
  // A file no longer than the cache is served from the head alone, even for reads at its end.
  if (iOffset + iLength <= kTagCachedBytes || (fSize >= 0 && fSize <= kTagCachedBytes)) {
    if (!fHeadRead) fHead = fSource.ReadBytes(0, kTagCachedBytes);
    fHeadRead = true;
    if (iOffset + iLength <= fHead.size()) return fHead.mid(iOffset, iLength);
  } else if (fSize >= 0 && iOffset >= fSize - kTagCachedBytes) {
    // In a file of 10000 bytes the tail starts at 5904, so an ID3v1 record at 9872 is found at
    // 3968 in the cache.
    const std::int64_t tailStart = fSize - kTagCachedBytes;
    if (!fTailRead) fTail = fSource.ReadBytes(tailStart, kTagCachedBytes);
    fTailRead = true;
    if (iOffset + iLength <= tailStart + fTail.size()) return fTail.mid(iOffset - tailStart, iLength);
  }
  // Reached for ranges outside both caches and when a cached block came back too short for the
  // request.
  return fSource.ReadBytes(iOffset, iLength);
}

QHash<std::uint32_t, QByteArray> TAudioTagReader::TagBlocks(TAudioByteSource& iSource,
                                                            const QList<QPair<QByteArray, QByteArray>>& iMetadata,
                                                            std::uint32_t iCodecType) {
  QHash<std::uint32_t, QByteArray> blocks;
  TAudioTagReader reader(iSource);
  auto keep = [&](TAudioTagKind iKind, const QByteArray& iBlock) {
    // Leaving out empty blocks means that a kind in the hash has data. Inserting a kind again
    // replaces its block, so the last StreamTitle wins.
    if (!iBlock.isEmpty()) blocks.insert(iKind, iBlock);
  };
  keep(atkID3, reader.ID3v1());
  keep(atkID3v2, reader.ID3v2());
  keep(atkAPE, reader.APE());
  switch (iCodecType) {
  case actOgg:
  case actOpus:
  case actFlac:
  case actOggFlac: keep(atkOgg, VorbisComments(iMetadata)); break;
  case actMP4:
  case actALAC: keep(atkMP4, MP4Tags(iMetadata)); break;
  default: break;
  }
  // Tested as a mask, not in the switch, so a type that carries other bits as well still gets its
  // RIFF chunks read.
  if (iCodecType & actWave) {
    QByteArray info, bext, disp;
    reader.ReadRiff(info, bext, disp);
    keep(atkRiffInfo, info);
    keep(atkRiffBext, bext);
    keep(atkRiffDisp, disp);
  }
  for (const auto& [name, value] : iMetadata)
    if (name == "StreamTitle") keep(atkMeta, "StreamTitle='" + value + "';");
  return blocks;
}

QByteArray TAudioTagReader::ToTagList(const QList<QPair<QByteArray, QByteArray>>& iPairs) {
  // Without this an empty list would be a lone 0 byte, and TagBlocks would keep it as a tag.
  if (iPairs.isEmpty()) return {};
  QByteArray list;
  for (const auto& [name, value] : iPairs) {
    list += name;
    list += '=';
    list += value;
    list += '\0';
  }
  list += '\0';
  return list;
}

QByteArray TAudioTagReader::VorbisComments(const QList<QPair<QByteArray, QByteArray>>& iMetadata) {
  // FFmpeg's generic names for these comments; it matches them in any letter case, so the file's
  // case of these four is lost and the usual upper case stands in.
  static const QList<QPair<QByteArray, QByteArray>> kRenamed = {
      {"album_artist", "ALBUMARTIST"}, {"track", "TRACKNUMBER"}, {"disc", "DISCNUMBER"}, {"comment", "DESCRIPTION"}};
  QList<QPair<QByteArray, QByteArray>> comments;
  // The pair is copied, so name can be replaced without touching the caller's metadata.
  for (auto [name, value] : iMetadata) {
    for (const auto& [ffmpegName, fileName] : kRenamed)
      if (name == ffmpegName) name = fileName;
    comments.append({name, value});
  }
  return ToTagList(comments);
}

QByteArray TAudioTagReader::MP4Tags(const QList<QPair<QByteArray, QByteArray>>& iMetadata) {
  static const QList<QByteArray> kNoTags = {"major_brand", "minor_version", "compatible_brands", "handler_name",
                                            "vendor_id",   "language",      "creation_time"};
  QList<QPair<QByteArray, QByteArray>> tags;
  for (const auto& [name, value] : iMetadata)
    if (!kNoTags.contains(name)) tags.append({name, value});
  return ToTagList(tags);
}

QByteArray TAudioTagReader::ID3v1() {
  // Also covers an unknown (negative) size, for which there is no end to read from.
  if (fSize < kTagID3v1Size) return {};
  QByteArray record = ReadAt(fSize - kTagID3v1Size, kTagID3v1Size);
  return record.size() == kTagID3v1Size && record.startsWith("TAG") ? record : QByteArray();
}

std::int64_t TAudioTagReader::ID3v2Size(const QByteArray& iHeader) {
  if (iHeader.size() < 10 || !iHeader.startsWith("ID3")) return 0;
  std::int64_t size = 0;
  // Each of the four size bytes carries 7 bits: 0, 0, 2, 1 gives 2 * 128 + 1 = 257. With the 10
  // header bytes the tag is 267 long, or 277 with a footer.
  for (int i = 6; i < 10; ++i) size = (size << 7) | (static_cast<unsigned char>(iHeader[i]) & 0x7F);
  size += 10;
  if (static_cast<unsigned char>(iHeader[5]) & 0x10) size += 10; // footer
  return size;
}

QByteArray TAudioTagReader::ID3v2() {
  const std::int64_t size = ID3v2Size(ReadAt(0, 10));
  // The limit is checked before the size is narrowed to int and read.
  if (size == 0 || size > kTagMaxBlock) return {};
  return ReadAt(0, static_cast<int>(size));
}

bool TAudioTagReader::FindApeFooter(QByteArray& oFooter, std::int64_t& oFooterAt) {
  if (fSize < kTagApeFooterSize) return false;
  // The footer ends the file or stands right before an ID3v1 record.
  oFooterAt = fSize - kTagApeFooterSize;
  oFooter = ReadAt(oFooterAt, kTagApeFooterSize);
  // In a file of 1000 bytes the footer is looked for at 968, then at 840. oFooterAt means
  // something only when the result is true.
  if (!oFooter.startsWith("APETAGEX") && fSize >= kTagApeFooterSize + kTagID3v1Size) {
    oFooterAt -= kTagID3v1Size;
    oFooter = ReadAt(oFooterAt, kTagApeFooterSize);
  }
  return oFooter.size() == kTagApeFooterSize && oFooter.startsWith("APETAGEX");
}

std::int64_t TAudioTagReader::AudioEnd() {
  std::int64_t end = fSize - (ID3v1().isEmpty() ? 0 : kTagID3v1Size);
  QByteArray footer;
  std::int64_t footerAt = 0;
  if (FindApeFooter(footer, footerAt)) {
    // The stored size counts the items and the footer but not the header, which flag bit 31
    // announces. With the footer at 840, a stored size of 200 and a header, the tag takes 232
    // bytes and the audio ends at 872 - 232 = 640.
    const std::int64_t tagSize = TagLE32(footer, 12) + ((TagLE32(footer, 20) & 0x80000000u) ? kTagApeFooterSize : 0);
    // A tag that claims to begin before the file does is ignored, and the end found so far stands.
    if (tagSize <= footerAt + kTagApeFooterSize) end = std::min(end, footerAt + kTagApeFooterSize - tagSize);
  }
  return end;
}

QByteArray TAudioTagReader::APE() {
  QByteArray footer;
  std::int64_t footerAt = 0;
  if (!FindApeFooter(footer, footerAt)) return {};
  const std::uint32_t tagSize = TagLE32(footer, 12);
  const std::uint32_t itemCount = TagLE32(footer, 16);
  // These bounds keep the subtractions below from going negative and the read inside the file.
  if (tagSize < kTagApeFooterSize || tagSize > kTagMaxBlock || tagSize > footerAt + kTagApeFooterSize) return {};
  // The items lie right before the footer: with the footer at 840 and a tag size of 200 they are
  // the 168 bytes from 672.
  const QByteArray items = ReadAt(footerAt + kTagApeFooterSize - tagSize, static_cast<int>(tagSize - kTagApeFooterSize));
  QList<QPair<QByteArray, QByteArray>> pairs;
  int at = 0;
  // An item is a value size, four bytes skipped here, a key ended by a 0 byte, then the value. A
  // 5-letter key with a 3-byte value at 0 has keyEnd 13, and the next item starts at 17.
  for (std::uint32_t i = 0; i < itemCount && at + 8 < items.size(); ++i) {
    const std::uint32_t valueSize = TagLE32(items, at);
    const int keyEnd = items.indexOf('\0', at + 8);
    // Compared unsigned, before the cast to int, so a huge size cannot turn negative. A broken
    // item ends the loop; the pairs before it are kept.
    if (keyEnd < 0 || valueSize > static_cast<std::uint32_t>(items.size() - keyEnd - 1)) break;
    pairs.append({items.mid(at + 8, keyEnd - at - 8), items.mid(keyEnd + 1, static_cast<int>(valueSize))});
    at = keyEnd + 1 + static_cast<int>(valueSize);
  }
  return ToTagList(pairs);
}

void TAudioTagReader::ReadRiff(QByteArray& oInfo, QByteArray& oBext, QByteArray& oDisp) {
  const QByteArray header = ReadAt(0, 12);
  if (header.size() < 12 || (!header.startsWith("RIFF") && !header.startsWith("RF64")) || header.mid(8, 4) != "WAVE")
    return;
  std::int64_t dataSize64 = -1; // RF64 keeps the data chunk's size in ds64
  QList<QPair<QByteArray, QByteArray>> info;
  std::int64_t at = 12;
  // The chunk limit bounds the work on a damaged file made of tiny chunks.
  for (int chunks = 0; chunks < 1000 && (fSize < 0 || at + 8 <= fSize); ++chunks) {
    const QByteArray chunk = ReadAt(at, 8);
    if (chunk.size() < 8) break;
    const QByteArray id = chunk.left(4);
    std::int64_t size = TagLE32(chunk, 4);
    // Works only when ds64 came before the data chunk; otherwise the 32-bit value stands.
    if (id == "data" && size == 0xFFFFFFFF && dataSize64 >= 0) size = dataSize64;
    if (id == "ds64") {
      const QByteArray ds64 = ReadAt(at + 8, 16);
      // A size beyond what 63 bits hold is damage: the data chunk then ends the walk below.
      if (ds64.size() == 16)
        dataSize64 = std::max<std::int64_t>(-1, qFromLittleEndian<std::int64_t>(ds64.constData() + 8));
    } else if (id == "bext" && size <= kTagMaxBlock) {
      oBext = ReadAt(at + 8, static_cast<int>(size));
    } else if (id == "DISP" && size > 4 && size <= kTagMaxBlock) {
      const QByteArray disp = ReadAt(at + 8, static_cast<int>(size));
      if (disp.size() > 4 && TagLE32(disp, 0) == 1) oDisp = disp.mid(4).split('\0').first();
    } else if (id == "LIST" && size > 4 && size <= kTagMaxBlock) {
      const QByteArray list = ReadAt(at + 8, static_cast<int>(size));
      if (list.startsWith("INFO")) {
        // Starts at 4, behind the "INFO" mark. An item that overruns the list ends it, and earlier
        // items stay.
        for (std::int64_t item = 4; item + 8 <= list.size();) {
          const std::int64_t itemSize = TagLE32(list, static_cast<int>(item) + 4);
          if (item + 8 + itemSize > list.size()) break;
          info.append({list.mid(item, 4), list.mid(item + 8, itemSize).split('\0').first()});
          // Items are padded to even length: one of 5 bytes at 4 is followed by the next at 4 + 8
          // + 5 + 1 = 18.
          item += 8 + itemSize + (itemSize & 1);
        }
      }
    }
    // A chunk that claims to reach past the end of the file ends the walk (the data chunk of a file
    // still being written included: nothing follows it yet).
    if (size < 0 || size > std::numeric_limits<std::int64_t>::max() / 2 ||
        (fSize >= 0 && size > fSize - at - 8))
      break;
    // Chunks are padded likewise. Only the sizes are followed here, so audio data is stepped over
    // without being read.
    at += 8 + size + (size & 1);
  }
  // Items from several INFO lists end up in this one list, in file order.
  oInfo = ToTagList(info);
}
