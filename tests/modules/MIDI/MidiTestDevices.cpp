/*
 * Helpers that look at and feed a device node from outside the code under test, using /proc and
 * plain system calls.
 */
#include "MidiTestDevices.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

int OpenCount(const QString& iFdFolder, const QString& iNode) {
  // Resolved first, because descriptor links name the real node, not a link to it.
  const QString target = QFileInfo(iNode).canonicalFilePath();
  int count = 0;
  for (const QFileInfo& fd : QDir(iFdFolder).entryInfoList(QDir::System | QDir::Files))
    if (fd.symLinkTarget() == target) ++count;
  return count;
}

bool WriteTo(const QString& iNode, const QByteArray& iBytes) {
  const int fd = ::open(iNode.toUtf8().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, iBytes.constData(), std::size_t(iBytes.size())) == iBytes.size();
  ::close(fd);
  return written;
}
