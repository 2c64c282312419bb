/*
 * Converts text between protocol bytes and QString, both directions testing the same option bit so
 * that what is read can be written back alike.
 */
#include "modules/EmberPlus/GlowText.h"

#include "Classes/Base/AnsiText.h"

QString DecodeGlowText(const QByteArray& iBytes, TDecodeOptions iOptions) {
  return (iOptions & DecodeOption(doAnsiStrings)) ? AnsiToText(iBytes) : QString::fromUtf8(iBytes);
}

QByteArray EncodeGlowText(const QString& iText, TDecodeOptions iOptions) {
  return (iOptions & DecodeOption(doAnsiStrings)) ? TextToAnsi(iText) : iText.toUtf8();
}
