#pragma once

#include "GUI/Config/TBaseToolWindowConfigForm.h"

#include "Classes/Formats/IConfigValues.h"

class IActionList;
class QPushButton;
class TButtonToolWindowForm;
class TEditActionListForm;

// The dialog of the simple button: tab "Appearance" with a preview of the button, its font and its
// text; tab "Actions" with the action list editor on a copy of the window's list. A list the
// window kept unread stays unless the list is edited here.
class TButtonToolWindowConfigForm : public TBaseToolWindowConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TButtonToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);

  QWidget* tsAppearance;
  QWidget* tsActions;
  QPushButton* btnPreview;
  QPushButton* btnChangeFont;
  QLineEdit* edText;
  TEditActionListForm* fActionListForm;
  const Ref<IActionList>& ActionList() const { return fActionList; }

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  TButtonToolWindowForm* ButtonWindow() const;
  void SetPreviewFont(const TFontSettings& iFont);

  const Ref<IActionList> fActionList;
  TFontSettings fFont;
};
