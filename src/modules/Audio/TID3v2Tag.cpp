/*
 * Reads, edits and writes the ID3v2 tag at the start of a file. Parse splits a version 2.3 or 2.4
 * tag into fFrames, undoing unsynchronisation on the way, and the getters decode frames from that
 * list on each call. The setters remove frames or append new UTF-8 ones, and nothing reaches the
 * file until WriteToFile puts the output of Serialize, in the 2.4 layout, in place of the old tag.
 * Opaque frames stay in the list, but the text and picture getters pass over them and Serialize
 * leaves them out.
 */
#include "modules/Audio/TID3v2Tag.h"

#include "Classes/Base/EFileError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/Translate.h"

#include <QFile>
#include <QStringDecoder>

namespace {

constexpr int kID3HeaderSize = 10;

// Sync-safe numbers carry 7 bits per byte, so that no byte of a size can look like the 0xFF of an
// MPEG sync. The bytes 00 00 02 01 give 2 * 128 + 1 = 257.
quint32 SyncSafe(const char* iBytes) {
  quint32 value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 7) | (static_cast<quint8>(iBytes[i]) & 0x7F);
  return value;
}

quint32 BigEndian32(const char* iBytes) {
  quint32 value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<quint8>(iBytes[i]);
  return value;
}

// The inverse of SyncSafe, filled from the last byte backwards: 257 becomes 00 00 02 01. Four
// bytes hold 28 bits, so iValue has to stay below 268435456.
QByteArray SyncSafeBytes(quint32 iValue) {
  QByteArray bytes(4, '\0');
  for (int i = 3; i >= 0; --i) {
    bytes[i] = static_cast<char>(iValue & 0x7F);
    iValue >>= 7;
  }
  return bytes;
}

// Undoes unsynchronisation: every 0xFF 0x00 pair loses its 0x00.
QByteArray Resynchronise(const QByteArray& iBytes) {
  QByteArray result;
  result.reserve(iBytes.size());
  for (qsizetype i = 0; i < iBytes.size(); ++i) {
    result.append(iBytes[i]);
    if (static_cast<quint8>(iBytes[i]) == 0xFF && i + 1 < iBytes.size() && iBytes[i + 1] == '\0') ++i;
  }
  return result;
}

// Bytes in one of the four encodings of ID3v2 as text, a byte order mark included.
QString DecodeID3v2Bytes(int iEncoding, const QByteArray& iBytes) {
  switch (iEncoding) {
    case 0: return QString::fromLatin1(iBytes);
    case 1: {
      // Without a byte order mark, the little-endian form that most writers use.
      if (iBytes.size() >= 2 && static_cast<quint8>(iBytes[0]) == 0xFE && static_cast<quint8>(iBytes[1]) == 0xFF)
        return QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::ConvertInitialBom).decode(iBytes);
      return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::ConvertInitialBom).decode(iBytes);
    }
    case 2: return QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::ConvertInitialBom).decode(iBytes);
    default: return QString::fromUtf8(iBytes);
  }
}

// Text in one of the four encodings of ID3v2, ended by the encoding's terminator or by the data.
// iPos moves past the terminator.
QString ReadEncodedText(int iEncoding, const QByteArray& iData, qsizetype& ioPos) {
  // Two-byte encodings end with two zero bytes and are scanned in steps of two from the start. In
  // big-endian text the characters 0x0100 0x0041 are stored as 01 00 00 41, whose middle zeros
  // belong to different characters and must not end the text.
  const bool wide = iEncoding == 1 || iEncoding == 2;
  qsizetype end = ioPos;
  if (wide) {
    while (end + 1 < iData.size() && !(iData[end] == '\0' && iData[end + 1] == '\0')) end += 2;
    // No terminator was found, so the text takes everything that is left, an odd last byte
    // included.
    if (end + 1 >= iData.size()) end = iData.size();
  } else {
    while (end < iData.size() && iData[end] != '\0') ++end;
  }
  QString text = DecodeID3v2Bytes(iEncoding, iData.mid(ioPos, end - ioPos));
  // Limited to the data size, so a text ended by the data leaves the position exactly at the end,
  // which DecodeTextFrame relies on to stop.
  ioPos = std::min<qsizetype>(iData.size(), end + (wide ? 2 : 1));
  // Writers put a byte order mark before UTF-8 and big-endian texts too: it is no part of the text
  // and would end, invisible, in titles and saved playlists.
  if (text.startsWith(QChar::ByteOrderMark)) text.remove(0, 1);
  return text;
}

QByteArray FrameBytes(const QByteArray& iID, const QByteArray& iData) {
  QByteArray frame = iID.left(4);
  frame += SyncSafeBytes(static_cast<quint32>(iData.size()));
  // Both flag bytes are zero because Parse has already removed unsynchronisation and the data
  // length indicator from the data.
  frame += QByteArray(2, '\0');
  frame += iData;
  return frame;
}

}  // namespace

qint64 TID3v2Tag::TagSize(const QByteArray& iHeader) {
  if (iHeader.size() < kID3HeaderSize || !iHeader.startsWith("ID3")) return 0;
  // The stored size leaves out the 10-byte header, and a 2.4 footer, marked by flag 0x10, adds
  // another 10: a stored 257 means 267 bytes, or 277 with a footer. A result of 0 means there is
  // no tag.
  qint64 size = SyncSafe(iHeader.constData() + 6) + kID3HeaderSize;
  if (static_cast<quint8>(iHeader[5]) & 0x10) size += kID3HeaderSize;
  return size;
}

bool TID3v2Tag::Parse(const QByteArray& iBlock) {
  fFrames.clear();
  const qint64 size = TagSize(iBlock);
  // The block must hold the whole tag. On false the frame list is already empty, so nothing from
  // an earlier Parse remains.
  if (size == 0 || size > iBlock.size()) return false;
  fVersion = static_cast<quint8>(iBlock[3]);
  if (fVersion != 3 && fVersion != 4) return true;  // a tag, but of a version read as empty
  const quint8 flags = static_cast<quint8>(iBlock[5]);
  QByteArray body = iBlock.mid(kID3HeaderSize, SyncSafe(iBlock.constData() + 6));
  // Version 2.3 applies unsynchronisation to the whole tag, so it is undone before any frame size
  // is used. Version 2.4 marks it per frame and is handled in the loop below.
  if (fVersion == 3 && (flags & 0x80)) body = Resynchronise(body);
  qsizetype pos = 0;
  if (flags & 0x40) {  // extended header
    if (body.size() < 4) return true;
    // In 2.4 the sync-safe size includes its own four bytes; in 2.3 it is a plain number that
    // leaves them out, hence the 4 added.
    const quint32 extended = fVersion == 4 ? SyncSafe(body.constData()) : BigEndian32(body.constData()) + 4;
    if (extended > static_cast<quint32>(body.size())) return true;
    pos = extended;
  }
  while (pos + kID3HeaderSize <= body.size()) {
    const char* header = body.constData() + pos;
    if (header[0] == '\0') break;  // padding
    // Frame sizes are sync-safe in 2.4 only: the bytes 00 00 02 01 mean 257 there, but 513 in 2.3.
    const quint32 frameSize = fVersion == 4 ? SyncSafe(header + 4) : BigEndian32(header + 4);
    // The loop condition keeps the difference from being negative, so the cast cannot wrap. A
    // frame reaching past the body ends the reading, and the frames found before it are kept.
    if (frameSize > static_cast<quint64>(body.size() - pos - kID3HeaderSize)) break;
    TFrame frame;
    frame.ID = QByteArray(header, 4);
    const quint8 format = static_cast<quint8>(header[9]);
    QByteArray data = body.mid(pos + kID3HeaderSize, frameSize);
    if (fVersion == 4) {
      // These bits mark compressed or encrypted data, which cannot be decoded here; 2.3 keeps the
      // same two flags in other bits.
      frame.Opaque = (format & 0x0C) != 0;
      if (format & 0x02) data = Resynchronise(data);
      if ((format & 0x01) && data.size() >= 4) data.remove(0, 4);  // data length indicator
    } else {
      frame.Opaque = (format & 0xC0) != 0;
    }
    frame.Data = data;
    fFrames.push_back(frame);
    // Advances by the stored size, not by data.size(), which may have shrunk above.
    pos += kID3HeaderSize + frameSize;
  }
  return true;
}

QStringList TID3v2Tag::DecodeTextFrame(const QByteArray& iData) {
  QStringList result;
  if (iData.isEmpty()) return result;
  const int encoding = static_cast<quint8>(iData[0]);
  qsizetype pos = 1;
  while (pos < iData.size()) {
    const QString text = ReadEncodedText(encoding, iData, pos);
    // An empty text counts only when more data follows. In UTF-8, "A", zero, zero, "B" gives three
    // values with an empty one in the middle, while "A", zero, zero gives just "A".
    if (!text.isEmpty() || pos < iData.size()) result.append(text);
  }
  return result;
}

// The first readable frame with this ID wins; later ones are ignored.
QStringList TID3v2Tag::TextList(const QByteArray& iID) const {
  for (const TFrame& frame : fFrames)
    if (frame.ID == iID && !frame.Opaque) return DecodeTextFrame(frame.Data);
  return {};
}

std::vector<std::pair<QString, QString>> TID3v2Tag::UserTexts() const {
  std::vector<std::pair<QString, QString>> result;
  for (const TFrame& frame : fFrames) {
    // RemoveUserTexts repeats this condition and depends on it, so the two must be changed
    // together.
    if (frame.ID != "TXXX" || frame.Opaque || frame.Data.isEmpty()) continue;
    const int encoding = static_cast<quint8>(frame.Data[0]);
    qsizetype pos = 1;
    const QString description = ReadEncodedText(encoding, frame.Data, pos);
    const QString text = ReadEncodedText(encoding, frame.Data, pos);
    result.emplace_back(description, text);
  }
  return result;
}

// Compares the description exactly, case included, and ignores the language. oText is written only
// on a match.
bool TID3v2Tag::ContentText(const TFrame& iFrame, const QString& iDescription, QString& oText) const {
  // Encoding, three language bytes, description, text.
  if (iFrame.Opaque || iFrame.Data.size() < 4) return false;
  const int encoding = static_cast<quint8>(iFrame.Data[0]);
  qsizetype pos = 4;
  const QString description = ReadEncodedText(encoding, iFrame.Data, pos);
  if (description != iDescription) return false;
  oText = ReadEncodedText(encoding, iFrame.Data, pos);
  return true;
}

// Takes the first readable comment frame, whatever its language or description.
bool TID3v2Tag::Comment(QString& oText) const {
  for (const TFrame& frame : fFrames) {
    if (frame.ID != "COMM" || frame.Opaque || frame.Data.size() < 4) continue;
    const int encoding = static_cast<quint8>(frame.Data[0]);
    qsizetype pos = 4;
    // Called only to move pos past the description.
    ReadEncodedText(encoding, frame.Data, pos);
    oText = ReadEncodedText(encoding, frame.Data, pos);
    return true;
  }
  return false;
}

bool TID3v2Tag::Picture(int iPictureType, QString& oMimeType, QByteArray& oData) const {
  for (const TFrame& frame : fFrames) {
    if (frame.ID != "APIC" || frame.Opaque || frame.Data.size() < 4) continue;
    const int encoding = static_cast<quint8>(frame.Data[0]);
    qsizetype pos = 1;
    // The MIME type is Latin-1 with a single zero at its end whatever the frame's encoding byte
    // says; that byte applies to the description alone.
    const QString mime = ReadEncodedText(0, frame.Data, pos);
    if (pos >= frame.Data.size() || static_cast<quint8>(frame.Data[pos]) != iPictureType) continue;
    ++pos;
    ReadEncodedText(encoding, frame.Data, pos);
    oMimeType = mime;
    // The rest of the frame is the raw image, which may contain zero bytes and is therefore not
    // scanned for a terminator.
    oData = frame.Data.mid(pos);
    return true;
  }
  return false;
}

// The address itself is Latin-1 in every URL frame and is cut at its first zero. Only WXXX has an
// encoding byte and a description in front of it, which are skipped first.
QString TID3v2Tag::UrlOf(const TFrame& iFrame) {
  if (iFrame.ID != "WXXX") return QString::fromLatin1(iFrame.Data).section(QChar(0), 0, 0);
  if (iFrame.Data.isEmpty()) return {};
  qsizetype pos = 1;
  ReadEncodedText(static_cast<quint8>(iFrame.Data[0]), iFrame.Data, pos);
  return QString::fromLatin1(iFrame.Data.mid(pos)).section(QChar(0), 0, 0);
}

void TID3v2Tag::SetTextList(const QByteArray& iID, const QStringList& iValues) {
  // Removes every frame with this ID, opaque ones too, so an empty list simply deletes the entry.
  std::erase_if(fFrames, [&](const TFrame& iFrame) { return iFrame.ID == iID; });
  if (iValues.isEmpty()) return;
  // Encoding byte 3 stands for UTF-8. Values are separated by a zero with none after the last, so
  // "A" and "B" become 03 41 00 42, which DecodeTextFrame splits again.
  QByteArray data(1, '\3');
  data += iValues.join(QChar(0)).toUtf8();
  fFrames.push_back({iID, data, false});
}

void TID3v2Tag::RemoveUserTexts(const QString& iDescription) {
  // Decoded before the erasing starts, because that shifts the frames while the descriptions are
  // still needed.
  const std::vector<std::pair<QString, QString>> texts = UserTexts();
  std::size_t userIndex = 0;
  std::erase_if(fFrames, [&](const TFrame& iFrame) {
    if (iFrame.ID != "TXXX" || iFrame.Opaque || iFrame.Data.isEmpty()) return false;
    // The index moves on only for frames that UserTexts also lists. With the frames TXXX, TIT2,
    // TXXX the last one is matched with texts[1]; a differing condition above would compare the
    // wrong descriptions.
    return texts[userIndex++].first == iDescription;
  });
}

// Appends without looking for an equal description; to replace a text, call RemoveUserTexts first.
void TID3v2Tag::AddUserText(const QString& iDescription, const QString& iText) {
  QByteArray data(1, '\3');
  data += iDescription.toUtf8();
  data += '\0';
  data += iText.toUtf8();
  fFrames.push_back({"TXXX", data, false});
}

QByteArray TID3v2Tag::Serialize() const {
  QByteArray body;
  for (const TFrame& frame : fFrames) {
    // Opaque frames of a version 2.3 tag cannot be carried into 2.4 without knowing their layout.
    if (frame.Opaque) continue;
    body += FrameBytes(frame.ID, frame.Data);
  }
  // The length is given because the literal contains zeros: version 4, revision 0 and no flags.
  // The size that follows counts the body only, without these 10 header bytes.
  QByteArray tag("ID3\4\0\0", 6);
  tag += SyncSafeBytes(static_cast<quint32>(body.size()));
  return tag + body;
}

void TID3v2Tag::WriteToFile(const QString& iPath) const {
  QFile file(iPath);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(FormatText(Translate("Cannot open file \"%s\". %s"), {iPath, file.errorString()}));
  const QByteArray content = file.readAll();
  file.close();
  const qint64 oldSize = std::min<qint64>(TagSize(content), content.size());
  // Everything after the old tag is carried over unchanged; without a tag oldSize is 0 and the new
  // one goes in front of the whole content.
  SaveFileAtomically(iPath, Serialize() + content.mid(oldSize));
}
