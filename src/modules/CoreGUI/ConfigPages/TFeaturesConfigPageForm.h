#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QListWidget;

// "Miscellaneous\Runtime Features": which functions of the playout's windows are enabled (main
// category, "EnabledFeatures"); all but the folder browsers' popup menus when nothing is stored.
// Only written; the playout reads them when it starts.
class TFeaturesConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TFeaturesConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  QListWidget* clbFeatures;

protected:
  void FormCreate() override;
};
