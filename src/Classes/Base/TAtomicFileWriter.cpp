#include "Classes/Base/TAtomicFileWriter.h"

#include "Classes/Base/EFileError.h"
#include "Classes/Base/EOSError.h"
#include "Classes/Base/FileDescriptorWrite.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a save replaces: for a symbolic link the file it points to, so that the link stays.
QByteArray AtomicWriteTarget(const QString& iFileName) {
  const QFileInfo info(iFileName);
  if (!info.isSymLink()) return QFile::encodeName(iFileName);
  const QString resolved = info.canonicalFilePath();
  return QFile::encodeName(resolved.isEmpty() ? info.symLinkTarget() : resolved);
}

// Moves the finished temporary file to the target, without replacing an existing target when
// iReplace is false. File systems without RENAME_NOREPLACE get the same effect from a hard link.
int RenameAtomicFile(const QByteArray& iFrom, const QByteArray& iTo, bool iReplace) {
  if (iReplace) return ::rename(iFrom.constData(), iTo.constData()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, iFrom.constData(), AT_FDCWD, iTo.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(iFrom.constData(), iTo.constData()) != 0) return errno;
  ::unlink(iFrom.constData());
  return 0;
}

// Makes the rename itself durable. The new content is in place by then, so a failure here is not
// reported: the caller would otherwise take a completed save for a failed one.
void SyncParentFolder(const QByteArray& iPath) {
  const qsizetype slash = iPath.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : iPath.left(slash);
  const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  ::fsync(handle);
  ::close(handle);
}

}  // namespace

TAtomicFileWriter::TAtomicFileWriter(const QString& iFileName, bool iReplace, TAccess iAccess)
    : fTarget(AtomicWriteTarget(iFileName)), fReplace(iReplace) {
  const bool ownerOnly = iAccess == TAccess::OwnerOnly;
  const qsizetype slash = fTarget.lastIndexOf('/');
  const QByteArray folder = fTarget.left(slash + 1);
  const QByteArray name = fTarget.mid(slash + 1);
  // 0666 lets the umask decide, as for any new file; O_EXCL never touches a file of somebody else.
  // An owner-only file is created so, before the first byte is in it.
  for (int attempt = 0; fFile < 0; ++attempt) {
    fTemporary =
        folder + '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
    fFile = ::open(fTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
    if (fFile < 0 && (errno != EEXIST || attempt >= 100)) RaiseOSError(errno);
  }
  struct stat existing {};
  if (::stat(fTarget.constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    mode_t mode = existing.st_mode & 07777;
    if (ownerOnly) {
      fReplacedFileWasOpen = (mode & 077) != 0;
      mode &= 0700;
    }
    ::fchmod(fFile, mode);
  }
}

TAtomicFileWriter::~TAtomicFileWriter() {
  if (fFile >= 0) ::close(fFile);
  if (!fCommitted) ::unlink(fTemporary.constData());
}

void TAtomicFileWriter::Write(const char* iData, qint64 iSize) {
  WriteAllOrRaise(fFile, iData, iSize);
}

void TAtomicFileWriter::Commit() {
  if (::fsync(fFile) != 0) RaiseOSError(errno);
  const int handle = std::exchange(fFile, -1);
  // Network file systems may report a failed write only here.
  if (::close(handle) != 0) RaiseOSError(errno);
  if (const int error = RenameAtomicFile(fTemporary, fTarget, fReplace)) RaiseOSError(error);
  fCommitted = true;
  SyncParentFolder(fTarget);
}

namespace {

bool SaveWholeFile(const QString& iFileName, const QByteArray& iBytes, TAtomicFileWriter::TAccess iAccess) {
  try {
    TAtomicFileWriter writer(iFileName, true, iAccess);
    writer.Write(iBytes);
    writer.Commit();
    return writer.ReplacedFileWasOpen();
  } catch (const EOSError& error) {
    throw EFileError(FormatText(Translate("Cannot write file \"%s\": %s"), {iFileName, error.Message()}));
  }
}

}  // namespace

void SaveFileAtomically(const QString& iFileName, const QByteArray& iBytes) {
  SaveWholeFile(iFileName, iBytes, TAtomicFileWriter::TAccess::Usual);
}

bool SaveOwnerOnlyFileAtomically(const QString& iFileName, const QByteArray& iBytes) {
  return SaveWholeFile(iFileName, iBytes, TAtomicFileWriter::TAccess::OwnerOnly);
}

void MoveFileAtomically(const QString& iFile, const QString& iTarget, bool iReplace) {
  const QByteArray file = QFile::encodeName(iFile);
  const QByteArray place = AtomicWriteTarget(iTarget);
  struct stat existing {};
  if (iReplace && ::stat(place.constData(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      ::chmod(file.constData(), existing.st_mode & 07777) != 0)
    RaiseOSError(errno);
  const int error = RenameAtomicFile(file, place, iReplace);
  if (error == 0) {
    SyncParentFolder(place);
    return;
  }
  if (error != EXDEV) RaiseOSError(error);
  // A rename cannot cross file systems; the copy is written as a whole all the same.
  if (!iReplace && ::lstat(place.constData(), &existing) == 0) RaiseOSError(EEXIST);
  CopyFileOrRaise(iFile, QFile::decodeName(place), true);
  QFile::remove(iFile);
}
