#include "LogInterfaces/LogTextEncoding.h"

#include "Classes/Base/AnsiText.h"
#include "Classes/Base/Encodings.h"

QByteArray EncodeLogText(const QString& iText, bool iUTF8) {
  return iUTF8 ? iText.toUtf8() : TextToWindows1252(iText);
}

QString URLEncodeLogText(const QString& iText, bool iUTF8) {
  if (iUTF8) return URLEncodeUTF8(iText);
  // The stream servers' encoding keeps the bytes 7F and 80 as they are; a URL carries no raw byte,
  // so they are percent-encoded too (the URL would otherwise send them as UTF-8).
  QString encoded = URLEncodeBytes(TextToWindows1252(iText));
  encoded.replace(QChar(0x7F), QStringLiteral("%7F")).replace(QChar(0x80), QStringLiteral("%80"));
  return encoded;
}
