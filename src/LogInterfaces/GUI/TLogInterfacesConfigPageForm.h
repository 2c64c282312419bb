#pragma once

#include "GUI/Config/TConfigObjectListConfigPageForm.h"

// "Logging": the logger's log outputs, added (every kind registered, in factory order), removed,
// switched on and off and configured in place, so the running program applies them at once.
// Saving permanently writes the list to category "logging" as "LogInterface0", "LogInterface1", …
// with each output's "Type", and erases the numbered sections beyond it.
class TLogInterfacesConfigPageForm : public TConfigObjectListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TLogInterfacesConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

protected:
  void FormCreate() override;
};
