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

// Opens ioFile on a handle of a regular file: 0 when it is open, otherwise the errno value of the
// failure or kNotARegularFile.
int OpenRegularFileHandle(QFile& ioFile, const QString& iFilename, QIODevice::OpenMode iMode) {
  // Non-blocking: opening a FIFO for reading returns at once instead of waiting for a writer.
  const QByteArray path = QFile::encodeName(iFilename);
  const int handle = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) {
    // A socket cannot be opened at all ("No such device or address"): say what it is instead.
    const int openError = errno;
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode) ? kNotARegularFile : openError;
  }
  struct stat status {};
  const int statResult = ::fstat(handle, &status);
  const int statError = errno;
  if (statResult != 0 || !S_ISREG(status.st_mode)) {
    ::close(handle);
    return statResult != 0 ? statError : kNotARegularFile;
  }
  // Reads of a regular file never wait anyway; the flag goes so that nothing else sees it.
  ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
  if (!ioFile.open(handle, iMode, QFileDevice::AutoCloseHandle)) {
    ::close(handle);
    return EIO;
  }
  return 0;
}

}  // namespace

QString OpenRegularFile(QFile& ioFile, const QString& iFilename, QIODevice::OpenMode iMode) {
  const int error = OpenRegularFileHandle(ioFile, iFilename, iMode);
  if (error == 0) return {};
  if (error == kNotARegularFile) return NotARegularFileText(iFilename);
  return QString::fromLocal8Bit(std::strerror(error));
}

void OpenRegularFileOrRaise(QFile& ioFile, const QString& iFilename, QIODevice::OpenMode iMode) {
  const int error = OpenRegularFileHandle(ioFile, iFilename, iMode);
  if (error == 0) return;
  if (error == kNotARegularFile) throw EFileError(NotARegularFileText(iFilename));
  throw EOSError(QString::fromLocal8Bit(std::strerror(error)), error);
}
