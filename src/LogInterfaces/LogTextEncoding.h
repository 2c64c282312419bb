#pragma once

#include <QByteArray>
#include <QString>

// The two text encodings of the log outputs: UTF-8, or the 8-bit code page Windows-1252, in which
// characters it lacks become "?".
QByteArray EncodeLogText(const QString& iText, bool iUTF8);
// A value of a request URL: with iUTF8 form-encoded UTF-8 (a blank is "+"), otherwise the
// Windows-1252 bytes percent-encoded as the stream servers expect (a blank is "%20"; "?" for a
// character the code page lacks stays as it is).
QString URLEncodeLogText(const QString& iText, bool iUTF8);
