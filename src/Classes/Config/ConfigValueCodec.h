#pragma once

#include <QString>

// The stored form of configuration values in the one-line INI format. Leading and trailing
// blanks, surrounding double quotes and line breaks survive: such values are quoted, and text with
// a carriage return is stored as "**multiline**" followed by its lines as comma text. Text with
// bare line feeds is stored as it stands. A multi-line value reads back with a line break (CR LF)
// after every line, its last one included.
QString EncodeConfigValue(const QString& iValue);
QString DecodeConfigValue(const QString& iStored);
