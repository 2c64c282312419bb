#pragma once

#include "DB/GUI/Config/TBaseDatabaseConfigForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The settings of a folder database: page "Settings" with the folder ("..." picks one) and the
// options "Use cache file" ("Cached") and "Automatically re-scan at startup" ("AutoRescan").
class TOnTheFlyDatabaseConfigForm : public TBaseDatabaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TOnTheFlyDatabaseConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);

  // "...": the chosen folder replaces the text; a cancelled choice keeps it.
  void btnSelectDirectoryClick();

  QWidget* tsSettings;
  QGroupBox* gbDirectory;
  QLineEdit* edDirectory;
  QPushButton* btnSelectDirectory;
  QGroupBox* gbOptions;
  QCheckBox* cbCached;
  QCheckBox* cbAutoRescan;
};
