/*
 * Converts the bytes of a text file to a QString and back. Decoding strips a byte-order mark and
 * reports it through oEncoding; passing that value to EncodeTextFile puts the same mark back.
 * Bytes without a mark count as tfeUTF8.
 */
#include "Classes/Formats/TextEncoding.h"

#include "Classes/Base/AnsiText.h"

#include <QStringDecoder>
#include <QStringEncoder>

bool IsValidUtf8(QByteArrayView iBytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // decode() converts lazily, so assigning to a QString is what runs it and sets the state
  // hasError() reads. Being stateless, it also rejects a sequence cut off at the end, such as E2
  // 82.
  QString text = decoder.decode(iBytes);
  return !decoder.hasError();
}

QString DecodeTextFile(const QByteArray& iBytes, TTextFileEncoding& oEncoding) {
  if (iBytes.startsWith("\xEF\xBB\xBF")) {
    oEncoding = tfeUTF8BOM;
    return AnsiToText(iBytes.sliced(3));
  }
  if (iBytes.startsWith("\xFF\xFE")) {
    oEncoding = tfeUTF16LE;
    return QStringDecoder(QStringDecoder::Utf16LE).decode(iBytes.sliced(2));
  }
  if (iBytes.startsWith("\xFE\xFF")) {
    oEncoding = tfeUTF16BE;
    return QStringDecoder(QStringDecoder::Utf16BE).decode(iBytes.sliced(2));
  }
  oEncoding = tfeUTF8;
  return AnsiToText(iBytes);
}

QByteArray EncodeTextFile(const QString& iText, TTextFileEncoding iEncoding) {
  switch (iEncoding) {
    case tfeUTF8BOM:
      return QByteArray("\xEF\xBB\xBF") + iText.toUtf8();
    case tfeUTF16LE:
      return QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(iText);
    case tfeUTF16BE:
      return QByteArray("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE).encode(iText);
    case tfeUTF8:
      break;
  }
  return iText.toUtf8();
}
