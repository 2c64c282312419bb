#include "Classes/Base/BoundedRead.h"

#include "Classes/Base/EFileError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QIODevice>

#include <algorithm>

namespace {

constexpr qint64 kBoundedReadChunkBytes = 64 * 1024;

[[noreturn]] void RaiseTooLarge(const QString& iName, qint64 iMaxBytes) {
  throw EFileError(
      FormatText(Translate("File \"%s\" is too large: it holds more than %d bytes"), {iName, iMaxBytes}));
}

}  // namespace

QByteArray ReadAllBounded(QIODevice& iDevice, const QString& iName, qint64 iMaxBytes) {
  QByteArray result;
  // A plain file tells its size up front; pipes, devices and files that grow while they are read
  // are counted as they come.
  if (!iDevice.isSequential()) {
    const qint64 remaining = iDevice.size() - iDevice.pos();
    if (remaining > iMaxBytes) RaiseTooLarge(iName, iMaxBytes);
    result.reserve(qsizetype(std::max<qint64>(remaining, 0)));
  }
  for (;;) {
    const qsizetype before = result.size();
    const qint64 wanted = std::min(kBoundedReadChunkBytes, iMaxBytes + 1 - before);
    result.resize(before + qsizetype(wanted));
    const qint64 got = iDevice.read(result.data() + before, wanted);
    if (got < 0)
      throw EFileError(FormatText(Translate("Cannot read file \"%s\": %s"), {iName, iDevice.errorString()}));
    result.resize(before + qsizetype(got));
    if (result.size() > iMaxBytes) RaiseTooLarge(iName, iMaxBytes);
    // As readAll: the end of a file, or all that a stream has for now.
    if (got == 0) return result;
  }
}
