#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QListWidget;

// "Miscellaneous\Options": the instance's global options. Save gives them to the instance;
// SavePermanently writes the instance's options (main category, "Options").
class TOptionsConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TOptionsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void Save() override;
  void SavePermanently() override;

  QListWidget* clbOptions;

protected:
  void FormCreate() override;
};
