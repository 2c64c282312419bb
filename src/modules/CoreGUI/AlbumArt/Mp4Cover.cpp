#include "modules/CoreGUI/AlbumArt/Mp4Cover.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"

#include <QIODevice>
#include <QtEndian>

namespace {

constexpr qint64 kBoxHeaderSize = 8;
// A "meta" box carries its version and flags before its content.
constexpr qint64 kMetaExtraSize = 4;
// Boxes are nested only as deep as the path; this bounds a crafted path of nested boxes too.
constexpr int kMaxDepth = 8;

bool ReadBigEndian32(QIODevice& ioFile, quint32& oValue) {
  char bytes[4];
  if (ioFile.read(bytes, 4) != 4) return false;
  oValue = qFromBigEndian<quint32>(bytes);
  return true;
}

// Walks the boxes of [iStart, iEnd) for the dotted path; on success the file stands after the
// found box's header and oSize is the box's whole size.
bool FindBox(QIODevice& ioFile, qint64 iStart, qint64 iEnd, const QByteArray& iPath, qint64& oSize, int iDepth) {
  if (iDepth > kMaxDepth) return false;
  qint64 position = iStart;
  while (position < iEnd) {
    if (!ioFile.seek(position)) return false;
    quint32 size = 0;
    char type[4];
    if (!ReadBigEndian32(ioFile, size) || ioFile.read(type, 4) != 4) return false;
    if (size < kBoxHeaderSize)
      throw Exception(FormatText(QStringLiteral("Invalid MPEG-4 box size %d at %d"), {qint64(size), position}));
    const QByteArray boxType(type, 4);
    if (iPath == boxType) {
      oSize = size;
      return true;
    }
    if (iPath.startsWith(boxType + '.')) {
      qint64 contentStart = position + kBoxHeaderSize;
      if (boxType == "meta") contentStart += kMetaExtraSize;
      return FindBox(ioFile, contentStart, position + size, iPath.mid(5), oSize, iDepth + 1);
    }
    position += size;
  }
  return false;
}

}  // namespace

bool ReadMp4Cover(QIODevice& ioFile, QString& oMimeType, QByteArray& oData) {
  qint64 size = 0;
  if (!FindBox(ioFile, 0, ioFile.size(), QByteArrayLiteral("moov.udta.meta.ilst.covr.data"), size, 0)) return false;
  quint32 typeIndicator = 0, locale = 0;
  if (!ReadBigEndian32(ioFile, typeIndicator) || !ReadBigEndian32(ioFile, locale))
    throw Exception(QStringLiteral("MPEG-4 cover box ends early"));
  const qint64 pictureSize = size - 16;
  // A cover box without picture bytes holds no cover.
  if (pictureSize <= 0) return false;
  // A damaged or crafted box may claim gigabytes: the file must hold the picture before it is read.
  if (pictureSize > ioFile.size() - ioFile.pos())
    throw Exception(FormatText(QStringLiteral("MPEG-4 cover of %d bytes does not fit in the file"), {pictureSize}));
  oData = ioFile.read(pictureSize);
  if (oData.size() != pictureSize) throw Exception(QStringLiteral("MPEG-4 cover could not be read whole"));
  oMimeType = typeIndicator == 14 ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
  return true;
}
