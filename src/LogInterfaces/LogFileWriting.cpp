/*
 * Writes one entry with plain POSIX calls in a fixed order: open, check the file type, write until
 * no bytes are left, close. A failure at any step leaves as an exception, and the handle class
 * closes the descriptor on the way out. Nothing is kept between calls.
 */
#include "LogInterfaces/LogFileWriting.h"

#include "Classes/Base/EFileError.h"
#include "Classes/Base/EOSError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The error number comes in by value, so the translation and formatting calls can't change it
// before it is reported.
[[noreturn]] void RaiseWriteError(const QString& iFilename, int iError) {
  throw EOSError(FormatText(Translate("Cannot write file \"%s\": %s"),
                            {iFilename, QString::fromLocal8Bit(std::strerror(iError))}),
                 iError);
}

// Closes the handle on every way out; a failing close of a written file is reported by Close.
class TFileHandle {
public:
  explicit TFileHandle(int iHandle) : fHandle(iHandle) {}
  ~TFileHandle() {
    // A negative handle was never opened or has already gone through Close.
    if (fHandle >= 0) ::close(fHandle);
  }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  int Get() const { return fHandle; }
  // 0 or the errno value of the failed close.
  int Close() {
    // The field is cleared before the result is known, so the destructor can't close the same
    // number again after it may have been reused by another thread.
    const int result = ::close(std::exchange(fHandle, -1));
    return result == 0 ? 0 : errno;
  }

private:
  int fHandle;
};

}  // namespace

void WriteLogFileEntry(const QString& iFilename, const QByteArray& iBytes, bool iOverwrite) {
  if (iFilename.isEmpty()) throw EOSError(Translate("No file name given"), ENOENT);
  const QByteArray path = QFile::encodeName(iFilename);
  // Non-blocking: a FIFO without a reader fails at once instead of holding the thread.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (iOverwrite ? O_TRUNC : O_APPEND);
  TFileHandle file(::open(path.constData(), flags, 0666));
  if (file.Get() < 0) RaiseWriteError(iFilename, errno);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) RaiseWriteError(iFilename, errno);
  // The check uses the open descriptor, not the name, so it judges the very file that will be
  // written.
  if (!S_ISREG(status.st_mode))
    throw EFileError(FormatText(Translate("%s is not a regular file"), {iFilename}));
  const char* data = iBytes.constData();
  qsizetype left = iBytes.size();
  // A write may take only part of the data: if 60 of 100 bytes go out, data moves on by 60 and
  // left becomes 40. An interrupted call wrote nothing and is repeated. An empty entry skips the
  // loop, though the file has still been created or emptied.
  while (left > 0) {
    const ssize_t written = ::write(file.Get(), data, static_cast<std::size_t>(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      RaiseWriteError(iFilename, errno);
    }
    data += written;
    left -= written;
  }
  if (const int error = file.Close()) RaiseWriteError(iFilename, error);
}
