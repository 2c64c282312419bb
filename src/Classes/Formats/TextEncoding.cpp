#include "Classes/Formats/TextEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace {

// Windows-1252 differs from ISO 8859-1 only in 0x80..0x9F; the five undefined codes map to the
// C1 controls of the same value, as Windows does.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeWindows1252(QByteArrayView iBytes) {
  QString result(iBytes.size(), Qt::Uninitialized);
  QChar* out = result.data();
  for (const char c : iBytes) {
    const auto byte = static_cast<unsigned char>(c);
    *out++ = QChar(byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t(byte));
  }
  return result;
}

}  // namespace

bool IsValidUtf8(QByteArrayView iBytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(iBytes);
  return !decoder.hasError();
}

QString DecodeUtf8OrWindows1252(QByteArrayView iBytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(iBytes);
  return decoder.hasError() ? DecodeWindows1252(iBytes) : text;
}

QString DecodeTextFile(QByteArrayView iBytes, TTextFileEncoding& oEncoding) {
  if (iBytes.startsWith("\xEF\xBB\xBF")) {
    oEncoding = tfeUTF8BOM;
    return DecodeUtf8OrWindows1252(iBytes.sliced(3));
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
  return DecodeUtf8OrWindows1252(iBytes);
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
