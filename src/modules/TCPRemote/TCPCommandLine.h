#pragma once

#include <QString>

// The command of a received line: with a prefix, only a line that begins with the prefix and one
// blank (letter case counts) carries one, and that is the rest of it; without, the whole line.
// Empty when the line carries none.
QString CommandOfLine(const QString& iLine, const QString& iPrefix);
