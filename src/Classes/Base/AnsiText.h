#pragma once

#include <QByteArray>
#include <QString>

// The program's 8-bit text form, which older stored data calls "the ANSI code page": UTF-8 when
// written; when read, bytes that are valid UTF-8 are UTF-8 and anything else is Windows-1252, so
// files written by older Windows versions still read correctly.
QByteArray TextToAnsi(const QString& iText);
QString AnsiToText(const QByteArray& iBytes);

// Windows-1252 bytes as text (the five undefined bytes map to the C1 controls of the same code).
QString Windows1252ToText(const QByteArray& iBytes);
// Text as Windows-1252 bytes; a character that code page lacks becomes "?".
QByteArray TextToWindows1252(const QString& iText);
