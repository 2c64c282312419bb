#pragma once

#include "DB/GUI/Config/TBaseLocalDBConfigForm.h"

class QComboBox;

// The dialog of a single-file library ("TrevalonDB (local mode)"): the file, opened or made new,
// SQLite's synchronous mode, a backup copy of the file before an upgrade, VACUUM and the
// conversion of files of the older 8-bit format. OK stays disabled until a file is chosen.
class TDBLiteConfigForm : public TBaseLocalDBConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDBLiteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                    const Ref<IInstanceData>& iInstance);

  // "Open existing database...": the file chosen in the open dialog.
  void btnSelectFilenameClick();
  // Takes an existing library file: its database ID into the dialog, then the warnings.
  void OpenExistingDatabase(const QString& iFilename);
  // "Create new database...": the file chosen in the save dialog.
  void btnNewClick();
  // Makes a new library in the file, replacing a file of that name once the new one is complete;
  // refuses "%s is in use by a connected database." for the file of a connected library.
  void CreateNewDatabase(const QString& iFilename);
  // "Upgrade": offers a copy of the file named after the current version, then upgrades.
  void btnUpgradeUpgradeClick() override;
  // "Convert to Unicode (*.trdb)": the converter on the file; its output becomes the file.
  void btnConvertToUnicodeClick();

  QGroupBox* gbDatabaseFile;
  QLineEdit* edFilename;
  QPushButton* btnSelectFilename;
  QPushButton* btnNew;
  QComboBox* cbSynchronousMode;
  QPushButton* btnConvertToUnicode;
  QPushButton* btnVacuum;

protected:
  Ref<ISQLConnection> OpenSQLConnection(bool iSetupLogin) override;
  void DoLoad() override;
  void DoSave() override;

private:
  void SetFilename(const QString& iFilename);
  void ShowFormatWarning();
  void ShowNetworkWarning();
  // Raises when a connected library of this instance works on the file.
  void RequireFileNotInUse(const QString& iFilename);
};
