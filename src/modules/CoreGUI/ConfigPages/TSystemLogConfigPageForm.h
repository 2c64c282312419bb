#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QLineEdit;
class QListWidget;

// "Miscellaneous\System Log": the system log file (main category, "SystemLogFile": "Filename" and
// one on/off key per log category written into it). Only written.
class TSystemLogConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TSystemLogConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  QLineEdit* edFilename;
  QListWidget* clbCategories;

protected:
  void FormCreate() override;
};
