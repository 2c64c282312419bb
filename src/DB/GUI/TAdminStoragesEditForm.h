#pragma once

#include "Classes/Base/Ref.h"

#include <QDialog>

class IDBConnection;
class IInstanceData;
class IPersistentObject;
class QLineEdit;
class QPushButton;

// "Edit Storage": a storage's name, description and default location (only an administrator may
// change them), and where this computer redirects, backs up and caches it (shown only). OK needs a
// default location and writes the three values into the storage object. Main thread.
class TAdminStoragesEditForm : public QDialog {
public:
  // iStorageID empty: a new storage.
  TAdminStoragesEditForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                         const Ref<IPersistentObject>& iStorage, const QString& iStorageID);

  void accept() override;

  QLineEdit* edName = nullptr;
  QLineEdit* edDescription = nullptr;
  QLineEdit* edDefaultLocation = nullptr;
  QPushButton* btnSelectLocation = nullptr;
  QLineEdit* edRedirect = nullptr;
  QLineEdit* edBackupLocation = nullptr;
  QLineEdit* edCacheLocation = nullptr;
  QPushButton* btnOK = nullptr;

private:
  const Ref<IPersistentObject> fStorage;
};
