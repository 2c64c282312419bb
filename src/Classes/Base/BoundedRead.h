#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The most that the program reads of one document as a whole (XML, JSON, INI and text files,
// playlist and event files): far beyond any real one, it keeps a huge or endless file (a device, a
// file that keeps growing) from taking the memory of the running station.
inline constexpr qint64 kMaxDocumentBytes = qint64(256) * 1024 * 1024;

// Reads the rest of an open file or stream. A device that holds more than iMaxBytes, or whose read
// fails midway, raises EFileError naming iName (the file name) instead of handing on a part.
QByteArray ReadAllBounded(QIODevice& iDevice, const QString& iName, qint64 iMaxBytes = kMaxDocumentBytes);
