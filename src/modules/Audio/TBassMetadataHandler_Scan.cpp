// The one scan of a metadata handler's file: its length and every tag block it carries.

#include "modules/Audio/TBassMetadataHandler.h"

#include "modules/Audio/BassTools.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/TFileDataStream.h"
#include "Classes/Base/AnsiText.h"
#include "Classes/Base/Exception.h"
#include "platform/audio/AudioLibrary.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr int kDigasHeaderSize = 84;
constexpr int kDigasBlockSize = 66;
constexpr int kDigasLocInfoSize = 44;
constexpr int kBextShortSize = 412;

// Reads exactly iCount bytes at the stream's position; false when fewer came.
bool ReadExactly(IStream& iStream, QByteArray& oBytes, int iCount) {
  // The buffer is resized before the read, so after a false result it still has iCount bytes,
  // whose content must not be used.
  oBytes.resize(iCount);
  return iStream.Read(oBytes.data(), iCount) == iCount;
}

// Neither this nor DWord checks bounds: the caller must already hold at least iOffset + 2 (here)
// or iOffset + 4 (DWord) bytes.
quint16 Word(const QByteArray& iBytes, int iOffset) {
  return qFromLittleEndian<quint16>(iBytes.constData() + iOffset);
}

quint32 DWord(const QByteArray& iBytes, int iOffset) {
  return qFromLittleEndian<quint32>(iBytes.constData() + iOffset);
}

// The "name=value" strings of a tag list (each ended by 0, the list by another 0).
QStringList TagListStrings(const QByteArray& iList, bool iAnsi) {
  QStringList result;
  // Splitting also yields empty pieces around the closing zeros; they are dropped, so an empty
  // list gives no strings.
  for (const QByteArray& entry : iList.split('\0'))
    if (!entry.isEmpty()) result.append(iAnsi ? AnsiToText(entry) : QString::fromUtf8(entry));
  return result;
}

// A fixed-size text field of a binary record: up to its first 0 byte.
QString FieldText(const QByteArray& iBytes, int iOffset, int iLength) {
  // mid() past the end returns fewer or no bytes, so a record cut short gives a shorter or empty
  // text.
  QByteArray field = iBytes.mid(iOffset, iLength);
  const qsizetype end = field.indexOf('\0');
  if (end >= 0) field.truncate(end);
  return AnsiToText(field);
}

}  // namespace

void TBassMetadataHandler::ScanFile() {
  // Past the probe the state is hsOK or hsError, so a handler scans its file once and a failed
  // scan is not repeated.
  if (fState != hsUninitialized) return;
  const Ref<IFilePlaylistItem> item = Item();
  try {
    const Ref<IFileData> data = item->CreateFileData();
    // The header and the tags tell all the scan wants: no decoding channel is opened for it.
    TAudioFileSummary summary;
    if (!BassProbeFileData(MakeRef<TFileDataStream>(data), item->GetFilename(), summary)) {
      fState = hsError;
      return;
    }
    // Set ahead of the parsing; an exception thrown further down turns it into hsError in the
    // catch below.
    fState = hsOK;
    ScanSummary(summary);
    // ScanSummary has to run first: it stores the codec type tested here and the duration
    // ScanDigas divides.
    if (fChannelInfo.CodecType == actMP1 || fChannelInfo.CodecType == actMP2 || fChannelInfo.CodecType == actMP3) {
      ScanDigas(data);
      ScanRadiohost(data);
    }
  } catch (const std::exception&) {
    fState = hsError;
  }
}

void TBassMetadataHandler::ScanSummary(const TAudioFileSummary& iSummary) {
  fChannelInfo = iSummary.Info;
  // Length counts sample frames: 441000 at 44100 Hz gives 10.0 seconds. A missing length or rate
  // gives 0 instead of a division by zero.
  fDuration = iSummary.Length > 0 && fChannelInfo.Frequency > 0
                  ? static_cast<double>(iSummary.Length) / fChannelInfo.Frequency
                  : 0.0;
  const std::uint32_t type = fChannelInfo.CodecType;
  auto tags = [&](TAudioTagKind iKind, QByteArray& oBlock) {
    const auto it = iSummary.Tags.constFind(iKind);
    if (it == iSummary.Tags.constEnd()) return false;
    oBlock = *it;
    return true;
  };
  QByteArray block;
  if (type == actMP1 || type == actMP2 || type == actMP3) {
    if (tags(atkID3, block) && block.size() >= 128) {
      fTagDataID3v1 = block.left(128);
      fTagDataTypes.Include(tdtID3v1);
    }
    if (tags(atkID3v2, block) && block.startsWith("ID3") && fTagDataID3v2.Parse(block))
      fTagDataTypes.Include(tdtID3v2);
  }
  // Lists of every kind end up in the one fTagData, in the order of the calls below, so a lookup
  // there does not tell which kind an entry came from.
  auto appendList = [&](TAudioTagKind iKind, TTagDataType iType, bool iAnsi) {
    if (!tags(iKind, block)) return;
    for (const QString& entry : TagListStrings(block, iAnsi)) fTagData->Add(entry);
    fTagDataTypes.Include(iType);
  };
  appendList(atkAPE, tdtAPE, false);
  if (type == actOgg || type == actFlac || type == actOggFlac || type == actOpus) appendList(atkOgg, tdtOgg, false);
  if (type == actAAC || type == actMP4 || type == actALAC) appendList(atkMP4, tdtMP4, false);
  if (type == actWMA) appendList(atkWMA, tdtWMA, false);
  // A bit test, unlike the comparisons above: actWave is a flag that may be combined with further
  // bits.
  if (type & actWave) {
    appendList(atkRiffInfo, tdtRiffInfo, true);
    if (tags(atkRiffDisp, block)) {
      fTagDataRiffDISP = AnsiToText(block.left(block.indexOf('\0') < 0 ? block.size() : block.indexOf('\0')));
      if (!fTagDataRiffDISP.isEmpty()) fTagDataTypes.Include(tdtRiffDisp);
    }
    if (tags(atkRiffBext, block)) {
      block = block.left(kBextShortSize);
      fTagDataBEXT.Description = FieldText(block, 0, 256);
      fTagDataBEXT.Originator = FieldText(block, 256, 32);
      fTagDataTypes.Include(tdtBEXT);
    }
  }
}

void TBassMetadataHandler::ScanDigas(const Ref<IFileData>& iData) {
  const Ref<TFileDataStream> stream = MakeRef<TFileDataStream>(iData);
  QByteArray header;
  if (!ReadExactly(*stream, header, kDigasHeaderSize)) return;
  // The signature, the version text and the lowest bit of the word at 52 must all fit before any
  // offset in the header is used.
  if (!header.startsWith("MusiFile") || header.mid(36, 15) != "Digas Ver  1.00" || !(Word(header, 52) & 1)) return;
  const std::int64_t size = stream->GetSize();
  // Refuses targets at or past the end, so an offset read from a damaged header ends the scan of
  // this block.
  auto seekTo = [&](std::int64_t iOffset) { return iOffset < size && stream->Seek(iOffset, soBeginning) == iOffset; };
  QByteArray block;
  if (!seekTo(DWord(header, 54)) || !ReadExactly(*stream, block, kDigasBlockSize) || Word(block, 0) != 0) return;
  QByteArray bytes;
  if (!seekTo(DWord(block, 58)) || !ReadExactly(*stream, bytes, 2)) return;
  // Words to skip, two blocks of 260 bytes, then 2, 4 and 2 bytes.
  const std::int64_t skip = std::int64_t(Word(bytes, 0)) * 2 + 260 * 2 + 2 + 4 + 2;
  // The skip counts from behind the word just read: a word of 10 gives 20 + 520 + 8 = 548 bytes.
  if (!seekTo(stream->Seek(0, soCurrent) + skip) || !ReadExactly(*stream, bytes, 2)) return;
  const int count = Word(bytes, 0);
  // Collected locally and moved to the field only when every record was read, so a truncated table
  // leaves no partial result.
  std::vector<TDigasLocInfo> records;
  for (int i = 0; i < count; ++i) {
    if (!ReadExactly(*stream, bytes, kDigasLocInfoSize)) return;
    records.push_back({DWord(bytes, 0), Word(bytes, 4), Word(bytes, 6)});
  }
  const quint32 frames = DWord(header, 24);
  fTagDataDigas = std::move(records);
  // Seconds per frame: 180 seconds over 7500 frames give 0.024. A frame count of 0 gives 0, which
  // puts every position at 0.
  fTagDataDigasFrameLength = frames > 0 ? fDuration / frames : 0;
  fTagDataTypes.Include(tdtDigas);
}

void TBassMetadataHandler::ScanRadiohost(const Ref<IFileData>& iData) {
  const Ref<TFileDataStream> stream = MakeRef<TFileDataStream>(iData);
  const std::int64_t size = stream->GetSize();
  // The size test comes first, since a file shorter than iBack would give a negative offset.
  auto readFromEnd = [&](int iBack, int iCount, QByteArray& oBytes) {
    return size >= iBack && stream->Seek(size - iBack, soBeginning) == size - iBack && ReadExactly(*stream, oBytes, iCount);
  };
  QByteArray trailer;
  if (!readFromEnd(8, 8, trailer) || trailer.mid(1, 3) != "TCH") return;
  auto takeHead = [&](const QByteArray& iBytes) {
    fTagDataRadiohostHead = {DWord(iBytes, 4), DWord(iBytes, 8), DWord(iBytes, 12), DWord(iBytes, 16),
                             DWord(iBytes, 20)};
    fTagDataTypes.Include(tdtRadiohost);
  };
  QByteArray head;
  // 75 bytes read from 83 before the end stop exactly where the 8-byte trailer begins; the longer
  // form below does so too, with 126 - 118 = 8.
  if (readFromEnd(83, 75, head) && head.startsWith("HEAD")) {
    takeHead(head);
    return;
  }
  if (readFromEnd(126, 118, head) && head.startsWith("HEAD")) {
    takeHead(head);
    bool ok = false;
    const int intro = QString::fromLatin1(head.mid(107, 8)).trimmed().toInt(&ok);
    // The text counts steps of 0.05 seconds from 1: "101" gives 100 * 0.05 = 5.0 seconds. Text
    // that is no number, 0 and 1 all give 0.
    fTagDataRadiohostIntro = std::max(0, (ok ? intro : 0) - 1) * 0.05;
  }
}
