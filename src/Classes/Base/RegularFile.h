#pragma once

#include <QIODevice>
#include <QString>

class QFile;

// Opens a file named by the user for reading without ever waiting in open(): a FIFO would wait
// there for a writer, a device or a socket for the other side. Such a name (and a folder) is
// refused with "%s is not a regular file"; only a regular file is handed on.
//
// ioFile is opened on the checked handle (so nothing can swap the name in between); Qt then keeps
// no name in it, so callers name the file themselves in their messages. Returns an empty text on
// success, otherwise why the file was not opened (the system's message, or the text above).
QString OpenRegularFile(QFile& ioFile, const QString& iFilename,
                        QIODevice::OpenMode iMode = QIODevice::ReadOnly);

// As OpenRegularFile, raising EOSError with the system's message when the file cannot be opened
// and EFileError when it is no regular file.
void OpenRegularFileOrRaise(QFile& ioFile, const QString& iFilename,
                            QIODevice::OpenMode iMode = QIODevice::ReadOnly);
