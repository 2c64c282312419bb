#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QDateTime;
class QPushButton;

// "Advanced\Backup/Restore": saves the configuration files of the installation into one ZIP
// archive and puts such an archive back (see ConfigArchive.h); it stores no settings of its own.
// After a restore it asks the host to close, so that the new files are not overwritten by pages
// still open.
class TBackupRestoreConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TBackupRestoreConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  // The name the save dialog proposes for a backup made at that local date and time.
  static QString ProposedArchiveName(const QDateTime& iNow);

  // The buttons' work once the file is chosen.
  void BackupTo(const QString& iArchive);
  // Asks first; on Yes extracts, tells the user and asks the host to close.
  void RestoreFrom(const QString& iArchive);

  QPushButton* btnBackup;
  QPushButton* btnRestore;

private:
  void btnBackupClick();
  void btnRestoreClick();
};
