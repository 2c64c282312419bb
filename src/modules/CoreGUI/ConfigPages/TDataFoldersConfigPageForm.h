#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QLineEdit;

// "Advanced\Data Folders": the root data folder and the configuration folder, shown for reference
// with a button each that opens the folder in the file manager. Nothing is saved.
class TDataFoldersConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TDataFoldersConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  QLineEdit* edRootFolder;
  QLineEdit* edConfigFolder;

protected:
  void FormCreate() override;
};
