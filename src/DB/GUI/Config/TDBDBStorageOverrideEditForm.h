#pragma once

#include "Classes/Base/Ref.h"

#include <QDialog>
#include <QList>

class IInstanceData;
class IPersistentObject;
class QLineEdit;

// "Edit Storage": a storage's name, description and default location (read-only) and the three
// local folders the connection may use for it: where its files are redirected to, where backups
// and where cached copies go. Main thread only.
class TDBDBStorageOverrideEditForm : public QDialog {
public:
  TDBDBStorageOverrideEditForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                               const Ref<IPersistentObject>& iData);

  QString OverrideLocation() const;
  void SetOverrideLocation(const QString& iValue);
  QString BackupLocation() const;
  void SetBackupLocation(const QString& iValue);
  QString CacheLocation() const;
  void SetCacheLocation(const QString& iValue);

  QLineEdit* edName;
  QLineEdit* edDescription;
  QLineEdit* edDefaultLocation;
  QLineEdit* edOverrideLocation;
  QLineEdit* edBackupLocation;
  QLineEdit* edCacheLocation;

private:
  // The "..." of a folder: the folder browser starting at the first non-empty of iStarts.
  void BrowseFolder(const QString& iCaption, QLineEdit& ioEdit, const QList<QLineEdit*>& iStarts);

  const Ref<IInstanceData> fInstance;
  const Ref<IPersistentObject> fData;
};
