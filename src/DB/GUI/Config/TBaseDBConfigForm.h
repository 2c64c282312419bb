#pragma once

#include "DB/GUI/Config/TBaseDatabaseConfigForm.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"

#include <functional>

class IDBBackend;
class IDBConnection;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// What every library connection's dialog edits: the default login, the default station, the
// database ID, the playlist cache, the options and the redirection of storages to local folders.
// The dialogs of the connection kinds supply CreateBackend, a back end bound to the values typed
// into the dialog, on which "Test login", the station choice, the storage names and the database
// ID are asked. Errors show in a message box and leave the dialog open with its values.
class TBaseDBConfigForm : public TBaseDatabaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  QWidget* tsConnection;
  QGroupBox* gbDefaultLogin;
  QLineEdit* edUser;
  QLineEdit* edPassword;
  QPushButton* btnTestLogin;
  QWidget* tsSettings;
  QGroupBox* gbStation;
  QLineEdit* edStation;
  QPushButton* btnSelectStation;
  QGroupBox* gbDatabaseID;
  QLineEdit* edDatabaseID;
  QGroupBox* gbPlaylistCache;
  QSpinBox* udPlaylistCacheHours;
  QSpinBox* udPlaylistCacheInterval;
  QGroupBox* gbOptions;
  QListWidget* clbOptions;
  QWidget* tsStorageRedirection;
  QPushButton* btnStorageRetrieve;
  QTreeWidget* vstStorages;

  // "Test login": a back end on the typed settings answers "/ping"; "Login OK.".
  virtual void btnTestLoginClick();
  // "Select...": the database's stations to pick from, with the offer to create "Default" when
  // there are none.
  void btnSelectStationClick();
  // "Retrieve storage names": every storage of the database by name.
  void btnStorageRetrieveClick();
  // Double-click on a storage row: its redirect, backup and cache folders in "Edit Storage".
  void EditStorage(int iRow);

protected:
  TBaseDBConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                    const Ref<IInstanceData>& iInstance);

  // A back end bound to the typed settings, logged in with the setup login (iSetupLogin) or the
  // default login. Raises the connection's error.
  virtual Ref<IDBBackend> CreateBackend(bool iSetupLogin) = 0;

  void DoLoad() override;
  void DoSave() override;
  // With an empty database ID asks whether to retrieve it now: No saves without one, Cancel does
  // not save, Yes reads it through the back end.
  void CanSave(bool& ioCanSave) override;

  Ref<IDBConnection> Connection() const;
  // Asks "Database ID has not yet been retrieved. …" and acts on the answer; false for Cancel or
  // a failed retrieval (its error shown).
  bool AskForDatabaseID(const std::function<void()>& iRetrieve);
  // The common login test, for dialogs that test more before it.
  void TestBackendLogin();

private:
  void FillStorageList();
  Ref<IPersistentArray> RequestArray(const QString& iPath);

  Ref<IStrings> fOverrideLocations;
  Ref<IStrings> fBackupLocations;
  Ref<IStrings> fCacheLocations;
  Ref<IPersistentArray> fStorages;
};
