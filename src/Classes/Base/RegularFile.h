#pragma once

#include <QIODevice>
#include <QString>

#include <cstdint>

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

// A regular file opened for reading as OpenRegularFileOrRaise opens it, read at offsets: one
// system call a read, where a file object asks for its size and seeks around each read, for every
// file a playlist load reads (its header, its tags, its analysis).
class TRegularFileHandle {
public:
  // Closed until Open.
  TRegularFileHandle() = default;
  // Raises as OpenRegularFileOrRaise does.
  explicit TRegularFileHandle(const QString& iFilename);
  ~TRegularFileHandle();
  TRegularFileHandle(const TRegularFileHandle&) = delete;
  TRegularFileHandle& operator=(const TRegularFileHandle&) = delete;

  // Opens iFilename (closing what was open): an empty text, or why not, as OpenRegularFile.
  QString Open(const QString& iFilename);
  int Handle() const { return fHandle; }
  std::int64_t SizeWhenOpened() const { return fSizeWhenOpened; }
  // The file's size now (it may grow while it is read); -1 when it cannot be asked.
  std::int64_t CurrentSize() const;
  // Up to iCount bytes at iOffset, fewer only at the end of the file (as a read of the file gives
  // them); -1 on a failed read or once closed.
  std::int64_t ReadAt(std::int64_t iOffset, void* oBuffer, std::int64_t iCount) const;
  void Close();

private:
  int fHandle = -1;
  std::int64_t fSizeWhenOpened = 0;
};
