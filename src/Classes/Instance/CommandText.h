#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The non-empty commands of a command text, in order: split at ";", each trimmed of blanks and
// control characters. Takes time in proportion to the text's length.
QStringList SplitCommandText(const QString& iText);

// Whether the command is a pause: "SLEEP", one blank and a number of milliseconds, optionally
// followed by "ms"; oMilliseconds is its length. A command that starts as a pause but has other
// text after the digits ("SLEEP 1e3") or a number beyond the 32-bit signed range raises
// EConvertError. Case-sensitive: "sleep 100" is no pause.
bool IsSleepCommand(const QString& iCommand, std::uint32_t& oMilliseconds);
