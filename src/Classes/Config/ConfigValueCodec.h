#pragma once

#include <QString>

// The stored form of configuration values in the one-line INI format. Leading and trailing
// blanks, surrounding double quotes and line breaks survive: such values are quoted, and text with
// a line break is stored as "**multiline**" followed by its lines as comma text. A multi-line
// value reads back with a line break (CR LF) after every line, its last one included. Bare line
// feeds are encoded too: stored as they stand they would split the line and lose the value's rest
// at the next load. A one-line value that itself begins with "**multiline**" is quoted, and a
// quoted stored text is never read as a multi-line value, so that value reads back unchanged.
QString EncodeConfigValue(const QString& iValue);
QString DecodeConfigValue(const QString& iStored);
