#pragma once

#include "DB/GUI/Config/TBaseDatabaseConfigForm.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

// The settings of a script database: page "Settings" with the script's file name ("..." picks an
// existing script file), and the custom caption on "Advanced".
class TScriptDatabaseConfigForm : public TBaseDatabaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TScriptDatabaseConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                            const Ref<IInstanceData>& iInstance);

  // "...": the chosen file replaces the name; a cancelled choice keeps it.
  void btnSelectFileClick();

  QWidget* tsSettings;
  QGroupBox* gbFilename;
  QLineEdit* edFilename;
  QPushButton* btnSelectFile;
};
