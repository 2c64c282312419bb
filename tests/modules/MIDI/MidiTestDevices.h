#pragma once

#include <QByteArray>
#include <QString>

// How many descriptors in the folder (/proc/self/fd, /proc/<pid>/fd) have the node open.
int OpenCount(const QString& iFdFolder, const QString& iNode);
// Writes the bytes to the node as a controller does; whether all were written.
bool WriteTo(const QString& iNode, const QByteArray& iBytes);
