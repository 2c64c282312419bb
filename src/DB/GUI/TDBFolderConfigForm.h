#pragma once

#include "Classes/Base/Ref.h"

#include <QDialog>
#include <QString>

class IConfigValues;
class IDBConnection;
class IDBImportSettings;
class IInstanceData;
class QCheckBox;
class QPushButton;
class TButtonedEdit;
class TEditDBSchedulerSettingsForm;

// "Folder Properties (ID: <folder>)": what a folder's configuration document says about it: the
// opener and closer items of the playlist generator, whether the folder's own separations apply
// (and which), and whether its own import settings do. OK writes the whole document back in one
// PUT (the separations also when the override is off); Cancel writes nothing. Main thread.
class TDBFolderConfigForm : public QDialog {
public:
  TDBFolderConfigForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                      const QString& iFolder);
  ~TDBFolderConfigForm() override;

  void accept() override;

  TButtonedEdit* edOpener = nullptr;
  TButtonedEdit* edCloser = nullptr;
  QCheckBox* cbImportSettingsOverride = nullptr;
  QPushButton* btnEditStationImportSettings = nullptr;
  QCheckBox* cbSchedulerSettings = nullptr;
  TEditDBSchedulerSettingsForm* SchedulerSettingsForm() const { return fSchedulerSettingsForm; }
  const QString& OpenerID() const { return fOpenerID; }
  const QString& CloserID() const { return fCloserID; }

private:
  const Ref<IInstanceData> fInstance;
  const Ref<IDBConnection> fDatabase;
  const QString fFolder;
  Ref<IConfigValues> fConfig;
  Ref<IDBImportSettings> fImportSettings;
  TEditDBSchedulerSettingsForm* fSchedulerSettingsForm = nullptr;
  QString fOpenerID;
  QString fCloserID;
};
