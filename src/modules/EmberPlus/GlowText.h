#pragma once

#include <QByteArray>
#include <QString>

// How the consumer reads texts (identifiers, string values) and writes string values: UTF-8, or
// with doAnsiStrings the program's 8-bit text form.
enum TDecodeOption { doAnsiStrings };
using TDecodeOptions = unsigned;
inline constexpr TDecodeOptions DecodeOption(TDecodeOption iOption) {
  return 1u << iOption;
}
QString DecodeGlowText(const QByteArray& iBytes, TDecodeOptions iOptions);
QByteArray EncodeGlowText(const QString& iText, TDecodeOptions iOptions);
