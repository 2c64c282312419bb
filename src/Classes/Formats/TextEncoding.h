#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How a text file was stored, so that it can be written back the same way.
enum TTextFileEncoding : int { tfeUTF8, tfeUTF8BOM, tfeUTF16LE, tfeUTF16BE };

bool IsValidUtf8(QByteArrayView iBytes);

// Text file contents: the encoding of a byte-order mark (which is dropped), otherwise the model's
// 8-bit form (UTF-8, or Windows-1252 for bytes that are not valid UTF-8).
QString DecodeTextFile(const QByteArray& iBytes, TTextFileEncoding& oEncoding);
QByteArray EncodeTextFile(const QString& iText, TTextFileEncoding iEncoding);
