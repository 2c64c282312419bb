/*
 * Runs a save on a file system that is really full and judges what it left behind. SaveOnFullDisk
 * forks a child, which enters its own mount namespace, mounts a small tmpfs, writes the old file,
 * fills the remaining space and only then calls the save. The outcome travels back through a pipe
 * as a serialized TFullDiskSave, and KeptOldFileAndRaised turns it into a test result. A step that
 * fails before the save ends the sequence and is reported in SetupError, so a missing full disk is
 * not mistaken for a result of the save.
 */
#include "support/FullDisk.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kFullDiskFileName = "file";
constexpr const char* kFullDiskFillerName = "filler";

QString SystemErrorText(const char* iCall) {
  return QStringLiteral("%1: %2").arg(QLatin1String(iCall), QString::fromLocal8Bit(std::strerror(errno)));
}

// The text must go out in one write, since the kernel takes an ID map only once and as a whole. A
// short write therefore counts as failure.
bool WriteProcFile(const char* iPath, const QByteArray& iText) {
  const int handle = ::open(iPath, O_WRONLY | O_CLOEXEC);
  if (handle < 0) return false;
  const bool written = ::write(handle, iText.constData(), static_cast<size_t>(iText.size())) == iText.size();
  ::close(handle);
  return written;
}

// A mount namespace of the child's own; without root, inside a user namespace that maps the
// caller to root.
QString EnterPrivateMountNamespace() {
  // Both IDs are read before unshare: in a new user namespace without a map they would come back
  // as the overflow ID, and the maps below would name the wrong user.
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  // With both flags in one call the kernel makes the user namespace first, which gives a caller
  // without root the right to the mount namespace.
  if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWNS | CLONE_NEWUSER) != 0) return SystemErrorText("unshare");
  // setgroups has to be denied before gid_map is written, or the kernel refuses the map to an
  // unprivileged process. "0 1000 1" maps ID 0 inside to 1000 outside, for one ID.
  if (uid != 0 && (!WriteProcFile("/proc/self/setgroups", "deny") ||
                   !WriteProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
                   !WriteProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1")))
    return SystemErrorText("user namespace mapping");
  // The copied mounts may still be shared with the machine's namespace; made private, they do not
  // pass the tmpfs on to it.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return SystemErrorText("mount private");
  return {};
}

// Fills the file system with a filler file, then gives back all but iFreeBytes.
QString FillFileSystem(const QString& iFolder, qint64 iFreeBytes) {
  const QByteArray path = QFile::encodeName(iFolder + u'/' + QLatin1String(kFullDiskFillerName));
  const int handle = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (handle < 0) return SystemErrorText("open filler");
  const QByteArray block(4096, 'x');
  qint64 size = 0;
  for (;;) {
    const ssize_t written = ::write(handle, block.constData(), static_cast<size_t>(block.size()));
    if (written <= 0) break;
    size += written;
  }
  // Kept now because ftruncate and close may change errno.
  const bool full = errno == ENOSPC;
  // A filler of 61440 bytes with 8192 to free shrinks to 53248. tmpfs gives back whole pages, so
  // with 4 KiB pages freeing 100 bytes gains nothing. The lower bound of 0 covers a request larger
  // than the filler.
  const bool resized = ::ftruncate(handle, std::max<qint64>(0, size - iFreeBytes)) == 0;
  ::close(handle);
  if (!full) return SystemErrorText("fill");
  return resized ? QString() : SystemErrorText("ftruncate filler");
}

TFullDiskSave RunSaveOnFullDisk(const QString& iFolder, const QByteArray& iOldContent, qint64 iFreeBytes,
                                const std::function<void(const QString& iPath)>& iSave) {
  TFullDiskSave result;
  result.SetupError = EnterPrivateMountNamespace();
  if (!result.SetupError.isEmpty()) return result;
  // The small size limit makes the file system run full after a few writes.
  if (::mount("tmpfs", QFile::encodeName(iFolder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") !=
      0) {
    result.SetupError = SystemErrorText("mount tmpfs");
    return result;
  }
  const QString path = iFolder + u'/' + QLatin1String(kFullDiskFileName);
  QFile old(path);
  // Must come before the filler, while there is room. The flush brings a write error out here
  // instead of at the close, where it would go unnoticed.
  if (!old.open(QIODevice::WriteOnly) || old.write(iOldContent) != iOldContent.size() || !old.flush()) {
    result.SetupError = QStringLiteral("cannot write the old file");
    return result;
  }
  old.close();
  result.SetupError = FillFileSystem(iFolder, iFreeBytes);
  if (!result.SetupError.isEmpty()) return result;

  // Nothing may be thrown past this point: it would unwind into the child's copy of the test
  // program.
  try {
    iSave(path);
  } catch (const std::exception& error) {
    result.Raised = true;
    // typeid on the reference gives the type really thrown. Its name is kept as text because the
    // type_info itself cannot go through the pipe.
    result.ErrorType = typeid(error).name();
    result.ErrorText = QString::fromUtf8(error.what());
  } catch (...) {
    result.Raised = true;
    result.ErrorType = "(not a std::exception)";
  }
  QFile after(path);
  // A file that is gone leaves ContentAfter empty, like an empty file; FilesAfter tells the two
  // apart.
  if (after.open(QIODevice::ReadOnly)) result.ContentAfter = after.readAll();
  // Hidden names are included so that a temporary file starting with a dot is found as well.
  result.FilesAfter = QDir(iFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  result.FilesAfter.removeAll(QLatin1String(kFullDiskFillerName));
  return result;
}

// The order of the fields is the whole format: DeserializeFullDiskSave must read them in the same
// order.
QByteArray SerializeFullDiskSave(const TFullDiskSave& iSave) {
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream << iSave.SetupError << iSave.Raised << iSave.ErrorType << iSave.ErrorText << iSave.ContentAfter
         << iSave.FilesAfter;
  return bytes;
}

TFullDiskSave DeserializeFullDiskSave(const QByteArray& iBytes) {
  TFullDiskSave save;
  QDataStream stream(iBytes);
  stream >> save.SetupError >> save.Raised >> save.ErrorType >> save.ErrorText >> save.ContentAfter >>
      save.FilesAfter;
  return save;
}

}  // namespace

TFullDiskSave SaveOnFullDisk(const QByteArray& iOldContent, qint64 iFreeBytes,
                             const std::function<void(const QString& iPath)>& iSave) {
  QTemporaryDir folder;
  TFullDiskSave failed;
  int channel[2];
  if (!folder.isValid() || ::pipe2(channel, O_CLOEXEC) != 0) {
    failed.SetupError = QStringLiteral("no temporary folder or pipe");
    return failed;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    // The child leaves with _exit: no destructor or exit handler of the test process runs twice.
    ::close(channel[0]);
    const QByteArray bytes =
        SerializeFullDiskSave(RunSaveOnFullDisk(folder.path(), iOldContent, iFreeBytes, iSave));
    qsizetype done = 0;
    // A pipe may take only part of the bytes at a time. Exit code 2 becomes a SetupError in the
    // parent.
    while (done < bytes.size()) {
      const ssize_t written =
          ::write(channel[1], bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
      if (written <= 0) ::_exit(2);
      done += written;
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  QByteArray bytes;
  char block[4096];
  // Read before waiting, since a child with more bytes than the pipe holds blocks until they are
  // taken. The end comes as 0 only because the parent has closed its own writing end.
  for (ssize_t count; (count = ::read(channel[0], block, sizeof block)) != 0;) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) break;
    bytes.append(block, count);
  }
  ::close(channel[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Also covers a fork that failed and a child killed by a signal, so bytes are decoded only after
  // a clean exit.
  if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    failed.SetupError = QStringLiteral("the child process failed (status %1)").arg(status);
    return failed;
  }
  return DeserializeFullDiskSave(bytes);
}

testing::AssertionResult KeptOldFileAndRaised(const TFullDiskSave& iSave, const QByteArray& iOldContent,
                                              const std::type_info& iError) {
  if (!iSave.SetupError.isEmpty())
    return testing::AssertionFailure() << "no full disk: " << iSave.SetupError.toStdString();
  if (!iSave.Raised) return testing::AssertionFailure() << "the save raised nothing";
  // Compares the exact type: an exception derived from iError does not pass.
  if (iSave.ErrorType != iError.name())
    return testing::AssertionFailure() << "raised " << iSave.ErrorType.constData() << " instead of "
                                       << iError.name() << ": " << iSave.ErrorText.toStdString();
  const QString reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
  if (!iSave.ErrorText.contains(reason))
    return testing::AssertionFailure()
           << "the error does not say \"" << reason.toStdString() << "\": " << iSave.ErrorText.toStdString();
  if (iSave.ContentAfter != iOldContent)
    return testing::AssertionFailure() << "the file changed to " << iSave.ContentAfter.size() << " bytes";
  // Demands exactly the one name, so both a leftover temporary file and a vanished old file fail.
  if (iSave.FilesAfter != QStringList{QLatin1String(kFullDiskFileName)})
    return testing::AssertionFailure() << "files left: " << iSave.FilesAfter.join(u' ').toStdString();
  return testing::AssertionSuccess();
}
