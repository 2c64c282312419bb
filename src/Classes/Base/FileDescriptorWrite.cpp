#include "Classes/Base/FileDescriptorWrite.h"

#include "Classes/Base/EOSError.h"

#include <cerrno>

#include <unistd.h>

void WriteAllOrRaise(int iFile, const char* iData, qint64 iSize) {
  while (iSize > 0) {
    const ssize_t written = ::write(iFile, iData, static_cast<std::size_t>(iSize));
    if (written < 0) {
      if (errno == EINTR) continue;
      RaiseOSError(errno);
    }
    // A short count means the rest did not fit (or a signal came): the next call says why.
    iData += written;
    iSize -= written;
  }
}
