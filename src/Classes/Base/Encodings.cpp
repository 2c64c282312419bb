#include "Classes/Base/Encodings.h"

#include "Classes/Base/AnsiText.h"
#include "Classes/Base/ValueText.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr char kEncodingHexDigits[] = "0123456789ABCDEF";
constexpr QLatin1StringView kPasswordPrefix("base64:");
constexpr qsizetype kMimeLineLength = 76;

void AppendPercentByte(QString& ioText, unsigned char iByte) {
  ioText.append(u'%');
  ioText.append(QLatin1Char(kEncodingHexDigits[iByte >> 4]));
  ioText.append(QLatin1Char(kEncodingHexDigits[iByte & 0x0F]));
}

}  // namespace

QString URLEncodeBytes(const QByteArray& iBytes) {
  static const QByteArray reserved(" #%&*+/<>[]");
  QString text;
  for (const char byte : iBytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x21 || code > 0x80 || reserved.contains(byte))
      AppendPercentByte(text, code);
    else
      text.append(QChar(code));
  }
  return text;
}

QString URLEncodeText(const QString& iText) {
  return URLEncodeBytes(TextToAnsi(iText));
}

QString URLEncodeUTF8(const QString& iText) {
  QString text;
  for (const char byte : iText.toUtf8()) {
    const auto code = static_cast<unsigned char>(byte);
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9') ||
        QByteArrayView("!'()*-._~").contains(byte))
      text.append(QChar(code));
    else if (code == ' ')
      text.append(u'+');
    else
      AppendPercentByte(text, code);
  }
  return text;
}

QString BytesToHexText(const QByteArray& iBytes) {
  return QString::fromLatin1(iBytes.toHex(' ').toUpper());
}

QByteArray EncodeBase64Mime(const QByteArray& iBytes) {
  const QByteArray plain = iBytes.toBase64();
  QByteArray text;
  for (qsizetype pos = 0; pos < plain.size(); pos += kMimeLineLength) {
    if (pos > 0) text.append("\r\n");
    text.append(plain.mid(pos, kMimeLineLength));
  }
  return text;
}

QByteArray DecodeBase64Mime(const QByteArray& iText) {
  QByteArray clean;
  clean.reserve(iText.size());
  for (const char c : iText)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')
      clean.append(c);
  return QByteArray::fromBase64(clean);
}

QString EncodePassword(const QString& iPassword) {
  return kPasswordPrefix + QString::fromLatin1(EncodeBase64Mime(TextToAnsi(iPassword)));
}

bool HoldsStoredSecret(const QString& iStored) {
  if (iStored.startsWith(kPasswordPrefix)) return true;
  static const QRegularExpression kURLWithPassword(
      QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://[^/?#@\\s]*:[^/?#@\\s]*@"));
  return iStored.contains(u'@') && kURLWithPassword.match(iStored).hasMatch();
}

QString DecodePassword(const QString& iStored) {
  if (!iStored.startsWith(kPasswordPrefix)) return iStored;
  return AnsiToText(DecodeBase64Mime(iStored.mid(kPasswordPrefix.size()).toLatin1()));
}

TByteMapping ParseByteMapping(const QString& iText) {
  TByteMapping map{};
  if (iText.isEmpty()) {
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i);
    return map;
  }
  auto clamp = [](std::int64_t iValue) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(iValue, 0, 255));
  };
  std::int64_t single = 0;
  if (TryStrToInt64(iText, single)) {
    map[0] = clamp(single);
    return map;
  }
  static const QRegularExpression separator(QStringLiteral("\\s*,\\s*"));
  const QStringList values = iText.split(separator);
  for (qsizetype i = 0; i < values.size() && i < 255; ++i)
    map[static_cast<std::size_t>(i + 1)] = clamp(StrToInt64OrZero(values[i]));
  return map;
}

QString ReplaceInvalidChars(const QString& iText) {
  QString text = iText;
  for (QChar& c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7F) c = u'_';
  return text;
}
