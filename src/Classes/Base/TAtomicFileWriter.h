#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file as a whole. The bytes go into a temporary file beside the target, which is synced
// and then renamed over it, so a crash, a full disk or a failed write leaves the old file as it
// was. Every write, the sync, the close and the rename are checked; a failure raises EOSError with
// the system's message and its errno. Until Commit the target is untouched, and a writer destroyed
// without a successful Commit removes its temporary file. A target that is a symbolic link stays
// one (the file it points to is replaced); a replaced file keeps its permissions, a new one gets
// those the umask leaves, except that a file for its owner alone (it holds passwords or tokens) is
// never readable by others, not even while it is written. One thread at a time.
class TAtomicFileWriter {
public:
  enum class TAccess { Usual, OwnerOnly };

  // iReplace false: an existing target makes Commit fail with EEXIST, even one created meanwhile.
  explicit TAtomicFileWriter(const QString& iFileName, bool iReplace = true,
                             TAccess iAccess = TAccess::Usual);
  ~TAtomicFileWriter();
  TAtomicFileWriter(const TAtomicFileWriter&) = delete;
  TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

  void Write(const char* iData, qint64 iSize);
  void Write(const QByteArray& iBytes) { Write(iBytes.constData(), iBytes.size()); }
  // Syncs the temporary file and puts it in the target's place.
  void Commit();
  // For TAccess::OwnerOnly: the file replaced could be read or written by others.
  bool ReplacedFileWasOpen() const { return fReplacedFileWasOpen; }

private:
  QByteArray fTarget;
  QByteArray fTemporary;
  bool fReplace;
  int fFile = -1;
  bool fCommitted = false;
  bool fReplacedFileWasOpen = false;
};

// Writes iBytes as the whole new content of the file through TAtomicFileWriter; raises EFileError
// "Cannot write file "<name>": <reason>" and leaves the old file as it was when that fails.
void SaveFileAtomically(const QString& iFileName, const QByteArray& iBytes);
// The same for a file that holds passwords or tokens: written for its owner alone (0600). True
// when the file it replaced could be read by others, which the caller reports.
bool SaveOwnerOnlyFileAtomically(const QString& iFileName, const QByteArray& iBytes);

// Puts a finished file (written and synced) in the target's place with one rename, replacing a file
// there, whose permissions it takes; a target that is a symbolic link stays one, as with
// TAtomicFileWriter. A target on another file system gets a copy (CopyFileOrRaise) and the file is
// removed. The target's folder must exist. Failures raise EOSError with the system's message.
// iReplace false: an existing target (even one created meanwhile) is kept and the move fails with
// EEXIST.
void MoveFileAtomically(const QString& iFile, const QString& iTarget, bool iReplace = true);
