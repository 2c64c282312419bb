#include "Classes/Base/FileSystem.h"

#include "Classes/Base/EOSError.h"
#include "Classes/Base/FileDescriptorWrite.h"
#include "Classes/Base/TAtomicFileWriter.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// statfs magic numbers of file systems that live on another machine.
constexpr std::array<unsigned long, 9> kNetworkFileSystems{
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE (sshfs, gvfs, rclone)
    0x73757245,  // Coda
    0x5346414F,  // AFS
    0x00C36400,  // Ceph
    0x47504653,  // GPFS
};

// The path itself, or its nearest existing parent folder.
QString ExistingPathOf(const QString& iPath) {
  QFileInfo info(QDir::cleanPath(QFileInfo(iPath).absoluteFilePath()));
  while (!info.exists()) {
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath()) break;
    info = QFileInfo(parent);
  }
  return info.absoluteFilePath();
}

struct TFileHandleCloser {
  int Handle;
  ~TFileHandleCloser() { ::close(Handle); }
};

QString WithTrailingSlash(const QString& iFolder) {
  return iFolder.endsWith(u'/') ? iFolder : iFolder + u'/';
}

// Whether the path names a pipe or a device: a copy goes into it, for it cannot be replaced by a
// file without cutting off whoever reads it.
bool IsSpecialFile(const QString& iPath) {
  struct stat info {};
  return ::stat(QFile::encodeName(iPath).constData(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode));
}

// Hands the rest of the open source to iWrite block by block.
void CopyBlocks(int iSource, const std::function<void(const char* iData, qint64 iSize)>& iWrite) {
  std::array<char, 65536> block;
  for (;;) {
    const ssize_t count = ::read(iSource, block.data(), block.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) RaiseOSError(errno);
    if (count == 0) return;
    iWrite(block.data(), count);
  }
}

// Copies the open source into a pipe or device, which blocks until its reader takes the data.
void CopyIntoSpecialFile(int iSource, const QString& iTarget) {
  const int target = ::open(QFile::encodeName(iTarget).constData(), O_WRONLY | O_CLOEXEC);
  if (target < 0) RaiseOSError(errno);
  const TFileHandleCloser closer{target};
  CopyBlocks(iSource, [target](const char* iData, qint64 iSize) { WriteAllOrRaise(target, iData, iSize); });
}

}  // namespace

void CopyFileOrRaise(const QString& iSource, const QString& iTarget, bool iOverwrite) {
  const int source = ::open(QFile::encodeName(iSource).constData(), O_RDONLY | O_CLOEXEC);
  if (source < 0) RaiseOSError(errno);
  const TFileHandleCloser closer{source};
  // Refused before copying anything; the writer refuses a target created meanwhile as well.
  if (!iOverwrite && QFileInfo(iTarget).exists()) RaiseOSError(EEXIST);
  if (IsSpecialFile(iTarget)) {
    CopyIntoSpecialFile(source, iTarget);
    return;
  }
  TAtomicFileWriter target(iTarget, iOverwrite);
  CopyBlocks(source, [&target](const char* iData, qint64 iSize) { target.Write(iData, iSize); });
  target.Commit();
}

bool IsUNCPath(const QString& iPath) {
  if (iPath.startsWith(QLatin1String("//")) || iPath.startsWith(QLatin1String("\\\\"))) return true;
  struct statfs info {};
  // The path itself first: looking for its nearest existing folder asks the system once per level,
  // for every file the program opens.
  if (statfs(QFile::encodeName(iPath).constData(), &info) != 0 &&
      statfs(QFile::encodeName(ExistingPathOf(iPath)).constData(), &info) != 0)
    return false;
  const auto type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFul;
  for (const unsigned long network : kNetworkFileSystems)
    if (type == network) return true;
  return false;
}

std::int64_t GetFreeDiskSpace(const QString& iPath) {
  struct statvfs info {};
  if (statvfs(QFile::encodeName(ExistingPathOf(iPath)).constData(), &info) != 0) return -1;
  return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

QString GetTempDirectory() {
  return WithTrailingSlash(QDir::tempPath());
}

QString GetProgramDirectory() {
  const QFileInfo program(QStringLiteral("/proc/self/exe"));
  return WithTrailingSlash(QFileInfo(program.symLinkTarget()).absolutePath());
}
