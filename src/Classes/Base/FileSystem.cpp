#include "Classes/Base/FileSystem.h"

#include "Classes/Base/EOSError.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>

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

QString WithTrailingSlash(const QString& iFolder) {
  return iFolder.endsWith(u'/') ? iFolder : iFolder + u'/';
}

}  // namespace

void CopyFileOrRaise(const QString& iSource, const QString& iTarget, bool iOverwrite) {
  std::error_code error;
  const auto options =
      iOverwrite ? std::filesystem::copy_options::overwrite_existing : std::filesystem::copy_options::none;
  std::filesystem::copy_file(std::filesystem::path(iSource.toStdString()),
                             std::filesystem::path(iTarget.toStdString()), options, error);
  if (error) throw EOSError(QString::fromStdString(error.message()), error.value());
}

bool IsUNCPath(const QString& iPath) {
  if (iPath.startsWith(QLatin1String("//")) || iPath.startsWith(QLatin1String("\\\\"))) return true;
  struct statfs info {};
  if (statfs(QFile::encodeName(ExistingPathOf(iPath)).constData(), &info) != 0) return false;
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
