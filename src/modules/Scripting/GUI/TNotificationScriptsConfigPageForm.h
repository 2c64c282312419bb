#pragma once

#include "GUI/Config/TConfigObjectListConfigPageForm.h"

// "Background Scripts": the scripting module's background scripts, added (after picking the
// script file), removed, switched on and off and configured in place; a running program applies
// the changes at once. Saving writes the list to category "scripting" as the numbered
// "NotificationScript" sections.
class TNotificationScriptsConfigPageForm : public TConfigObjectListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TNotificationScriptsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);
  ~TNotificationScriptsConfigPageForm() override;

  void SavePermanently() override;

protected:
  // Edits the scripting module's list; raises "Module not found" without the module.
  void FormCreate() override;
};
