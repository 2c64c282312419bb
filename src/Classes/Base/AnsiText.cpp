/*
 * Converts between text and 8-bit data. Writing produces UTF-8, while reading tries UTF-8 first
 * and falls back to Windows-1252, whose irregular range is covered by one table used in both
 * directions.
 */
#include "Classes/Base/AnsiText.h"

#include <QStringDecoder>

#include <array>

namespace {

// Code points of bytes 80 to 9F hexadecimal; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QByteArray TextToAnsi(const QString& iText) {
  return iText.toUtf8();
}

QString AnsiToText(const QByteArray& iBytes) {
  // Stateless makes a sequence cut off at the end count as an error. Bytes 63 61 66 E9 thus fail
  // as UTF-8, and the whole input is read again as "café".
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(iBytes);
  return decoder.hasError() ? Windows1252ToText(iBytes) : text;
}

QString Windows1252ToText(const QByteArray& iBytes) {
  QString text;
  text.reserve(iBytes.size());
  for (const char byte : iBytes) {
    const auto code = static_cast<unsigned char>(byte);
    // Byte 93 hexadecimal picks entry 19, the opening quote U+201C.
    text.append(code >= 0x80 && code <= 0x9F ? QChar(kWindows1252High[code - 0x80]) : QChar(code));
  }
  return text;
}

QByteArray TextToWindows1252(const QString& iText) {
  QByteArray bytes;
  bytes.reserve(iText.size());
  for (const QChar character : iText) {
    // A character outside the BMP is one "?", not two.
    if (character.isLowSurrogate()) continue;
    const char16_t code = character.unicode();
    char byte = '?';
    // Codes 80 to 9F are left to the table search, since those bytes mostly stand for other
    // characters: U+20AC is found at entry 0 and becomes byte 80.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
      byte = static_cast<char>(code);
    } else {
      for (std::size_t i = 0; i < kWindows1252High.size(); ++i)
        if (kWindows1252High[i] == code) byte = static_cast<char>(0x80 + i);
    }
    bytes.append(byte);
  }
  return bytes;
}
