#pragma once

#include <QByteArray>
#include <QString>

// Writes one entry to a log file that other programs read between entries: the file is opened,
// written and closed again. Appends, or with iOverwrite replaces what the file held. Only a regular
// file is written: a FIFO or device would stop the logger's thread (EFileError "... is not a regular
// file"). Every step is checked; a failure raises EOSError "Cannot write file "<name>": <reason>".
void WriteLogFileEntry(const QString& iFilename, const QByteArray& iBytes, bool iOverwrite);
