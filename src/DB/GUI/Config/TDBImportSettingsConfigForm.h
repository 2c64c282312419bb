#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class IDBConnection;
class IFileEncoderSettings;
class IPersistentArray;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Import Settings": the dialog of import settings (IDBImportSettings), opened with the library
// connection as its data. It edits the storage (among the library's storages; one that no longer
// exists opens as the first), the storage subfolder template ("..." picks a folder inside a local
// storage and refuses one outside it), the transcode condition and a working copy of the target
// format that only OK takes over, the item type, the overwrite policy and, hidden, the import tasks.
// Main thread.
class TDBImportSettingsConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDBImportSettingsConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);
  ~TDBImportSettingsConfigForm() override;

  // The subfolder text for a folder chosen below the storage location; raises "The folder %s is not
  // inside the storage %s." for one outside it.
  QString SubfolderOf(const QString& iChosenFolder) const;
  // Enables "..." for a selected storage whose location is a local folder.
  void StorageChanged();

  QComboBox* cbStorage;
  QLineEdit* edStorageSubfolder;
  QPushButton* btnStorageSubfolder;
  QComboBox* cbTranscodeCondition;
  QLabel* lblTargetFormat;
  QPushButton* btnTargetFormat;
  QComboBox* cbItemType;
  QComboBox* cbOverwritePolicy;
  QListWidget* clbImportTasks;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  void BrowseSubfolder();
  void EditTargetFormat();

  IDBConnection* const fDatabase;
  Ref<IPersistentArray> fStorages;
  Ref<IFileEncoderSettings> fTranscodeSettings;
  QString fCurrentStorageLocation;
};
