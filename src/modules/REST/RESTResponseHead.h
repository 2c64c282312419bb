#pragma once

#include <QByteArray>
#include <QString>

// The reason phrase as it may stand in a status line: every CR, LF and other control character
// removed (so no text, be it an exception message or a script's, can end the line and inject
// header lines), surrounding blanks trimmed, UTF-8, at most 256 bytes (cut at a character
// boundary). Empty when nothing printable remains.
QByteArray SanitizeReasonPhrase(const QString& iPhrase);

// iHead, the start of a response ("HTTP/1.1 404 Not Found\r\n..."), with the reason phrase of its
// status line replaced by iReason (already sanitised); unchanged when iReason is empty or the
// head does not start with a status line.
QByteArray ReplaceReasonPhrase(const QByteArray& iHead, const QByteArray& iReason);
