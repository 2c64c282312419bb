#include "Classes/Base/RegularFile.h"

#include "Classes/Base/EFileError.h"
#include "Classes/Base/EOSError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString NotARegularFileText(const QString& iFilename) {
  return FormatText(Translate("%s is not a regular file"), {iFilename});
}

constexpr int kNotARegularFile = -1;

// Opens a handle of a regular file for reading into oHandle (its status into oStatus): 0 when it
// is open, otherwise the errno value of the failure or kNotARegularFile.
int OpenRegularFileDescriptor(const QString& iFilename, int& oHandle, struct stat& oStatus) {
  // Non-blocking: opening a FIFO for reading returns at once instead of waiting for a writer.
  const QByteArray path = QFile::encodeName(iFilename);
  const int handle = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) {
    // A socket cannot be opened at all ("No such device or address"): say what it is instead.
    const int openError = errno;
    return ::stat(path.constData(), &oStatus) == 0 && !S_ISREG(oStatus.st_mode) ? kNotARegularFile : openError;
  }
  const int statResult = ::fstat(handle, &oStatus);
  const int statError = errno;
  if (statResult != 0 || !S_ISREG(oStatus.st_mode)) {
    ::close(handle);
    return statResult != 0 ? statError : kNotARegularFile;
  }
  // Reads of a regular file never wait anyway; the flag goes so that nothing else sees it.
  ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
  oHandle = handle;
  return 0;
}

// Opens ioFile on a handle of a regular file: 0 when it is open, otherwise as above.
int OpenRegularFileHandle(QFile& ioFile, const QString& iFilename, QIODevice::OpenMode iMode) {
  int handle = -1;
  struct stat status {};
  if (const int error = OpenRegularFileDescriptor(iFilename, handle, status); error != 0) return error;
  if (!ioFile.open(handle, iMode, QFileDevice::AutoCloseHandle)) {
    ::close(handle);
    return EIO;
  }
  return 0;
}

QString OpenErrorText(const QString& iFilename, int iError) {
  if (iError == 0) return {};
  if (iError == kNotARegularFile) return NotARegularFileText(iFilename);
  return QString::fromLocal8Bit(std::strerror(iError));
}

void RaiseOpenError(const QString& iFilename, int iError) {
  if (iError == kNotARegularFile) throw EFileError(NotARegularFileText(iFilename));
  RaiseOSError(iError);
}

}  // namespace

QString OpenRegularFile(QFile& ioFile, const QString& iFilename, QIODevice::OpenMode iMode) {
  return OpenErrorText(iFilename, OpenRegularFileHandle(ioFile, iFilename, iMode));
}

void OpenRegularFileOrRaise(QFile& ioFile, const QString& iFilename, QIODevice::OpenMode iMode) {
  if (const int error = OpenRegularFileHandle(ioFile, iFilename, iMode); error != 0) RaiseOpenError(iFilename, error);
}

TRegularFileHandle::TRegularFileHandle(const QString& iFilename) {
  struct stat status {};
  if (const int error = OpenRegularFileDescriptor(iFilename, fHandle, status); error != 0)
    RaiseOpenError(iFilename, error);
  fSizeWhenOpened = status.st_size;
}

TRegularFileHandle::~TRegularFileHandle() {
  Close();
}

QString TRegularFileHandle::Open(const QString& iFilename) {
  Close();
  struct stat status {};
  const int error = OpenRegularFileDescriptor(iFilename, fHandle, status);
  fSizeWhenOpened = error == 0 ? status.st_size : 0;
  return OpenErrorText(iFilename, error);
}

std::int64_t TRegularFileHandle::CurrentSize() const {
  struct stat status {};
  return fHandle >= 0 && ::fstat(fHandle, &status) == 0 ? std::int64_t(status.st_size) : -1;
}

std::int64_t TRegularFileHandle::ReadAt(std::int64_t iOffset, void* oBuffer, std::int64_t iCount) const {
  if (fHandle < 0 || iOffset < 0) return -1;
  // A regular file reads short only at its end: one call (a second would only confirm the end).
  for (;;) {
    const ssize_t count = ::pread(fHandle, oBuffer, static_cast<std::size_t>(iCount), static_cast<off_t>(iOffset));
    if (count >= 0 || errno != EINTR) return count;
  }
}

void TRegularFileHandle::Close() {
  if (fHandle >= 0) ::close(fHandle);
  fHandle = -1;
}
