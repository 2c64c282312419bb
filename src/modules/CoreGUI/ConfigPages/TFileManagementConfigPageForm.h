#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QCheckBox;
class QGroupBox;
class QListWidget;
class QSpinBox;

// "Miscellaneous\File Management": the instance's file manager (whether it runs, the size below
// which files are read into memory, its options). Save gives them to the file manager;
// SavePermanently writes the file manager's values (main category, "FileManagement"). While the
// manager is switched off its settings are greyed.
class TFileManagementConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TFileManagementConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void Save() override;
  void SavePermanently() override;

  QCheckBox* cbEnabled;
  QGroupBox* gbSettings;
  QSpinBox* udMemoryFileLimit;
  QGroupBox* gbOptions;
  QListWidget* clbOptions;

protected:
  void FormCreate() override;
};
