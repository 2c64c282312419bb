#pragma once

#include <QString>
#include <QStringList>

// The arguments of an encoder's command line, split as a user reads it, without a shell: blanks
// separate arguments, double quotes group blanks into one argument and are themselves dropped
// (an empty pair gives an empty argument). Nothing is expanded.
QStringList SplitEncoderCommandLine(const QString& iCommandLine);
