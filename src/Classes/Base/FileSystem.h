#pragma once

#include <QString>

#include <cstdint>

// Copies a file. With iOverwrite false an existing target makes the copy fail. The target is
// written as a whole (TAtomicFileWriter): a failed copy leaves it as it was. Failures raise EOSError
// with the system's message ("File exists", "No such file or directory", ...). A target that is a
// pipe or a device is written into as it is, waiting for its reader.
void CopyFileOrRaise(const QString& iSource, const QString& iTarget, bool iOverwrite);

// True for files reached over the network: "//server/share" or "\\server\share" paths and paths
// on network file systems (NFS, SMB/CIFS, sshfs and the like), judged by the nearest existing
// folder when the path does not exist yet.
bool IsUNCPath(const QString& iPath);

// Bytes available to the user on the file system of the path (its nearest existing folder);
// -1 when it cannot be read.
std::int64_t GetFreeDiskSpace(const QString& iPath);

// The folder for temporary files, with trailing "/".
QString GetTempDirectory();
// The folder of the program file, with trailing "/".
QString GetProgramDirectory();
