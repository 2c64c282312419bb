#pragma once

#include "GUI/Config/TConfigObjectListConfigPageForm.h"

// "Remote Control": the instance's remotes, the remote controller's own list, added, removed,
// switched on and off and configured (each with its class's settings dialog) in place; a running
// program applies the changes at once. Saving writes the list to category "remote" as the numbered
// "Remote" sections.
class TRemotesConfigPageForm : public TConfigObjectListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TRemotesConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);
  ~TRemotesConfigPageForm() override;

  void SavePermanently() override;

protected:
  void FormCreate() override;
};
