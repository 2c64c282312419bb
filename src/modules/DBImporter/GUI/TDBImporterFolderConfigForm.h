#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class IDBImportSettings;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// The settings of a watched folder (IDBImporterFolder), opened with the library connection
// (IDBConnection*) as its data: page "General" with the folder ("..." picks a directory) and the
// import options: the database folder the items go to (the library's folders and "unsorted"; a
// stored folder the library no longer lists shows as "%s (not available)" and is kept unless
// another is picked), the import tasks, and "Override import settings", which enables "Edit..." on
// a copy of the folder's import settings that only OK takes over. Before a new folder is added its
// directory is asked (PreConfigureObject); without one nothing is added.
class TDBImporterFolderConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();
  static bool PreConfigureObject(const TConfigFormClass& iClass, const Ref<IInstanceData>& iInstance,
                                 const Ref<IInterface>& iObject, void* iData);

  TDBImporterFolderConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);
  ~TDBImporterFolderConfigForm() override;

  void btnFolderClick();
  // "Edit...": the settings dialog on the form's copy, the library as its context.
  void btnEditSettingsClick();
  // The copy "Edit..." works on.
  const Ref<IDBImportSettings>& EditedSettings() const { return fSettings; }

  QTabWidget* pcMain;
  QWidget* tsGeneral;
  QGroupBox* gbFolder;
  QLineEdit* edFolder;
  QPushButton* btnFolder;
  QGroupBox* gbOptions;
  QComboBox* cbDBFolder;
  QListWidget* clbImportTasks;
  QCheckBox* cbOverride;
  QPushButton* btnEditSettings;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  void FillFolders(const QString& iSelected);
  void UpdateEnabled();

  Ref<IDBImportSettings> fSettings;
};
