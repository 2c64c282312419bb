#pragma once

#include "GUI/Config/TBaseToolWindowConfigForm.h"
#include "GUI/TALButtonSkin.h"

#include <array>

class IActionList;
class QRadioButton;
class QTabBar;
class TALButton;
class TALButtonToolWindowForm;
class TColorSwatch;
class TEditActionListForm;

// The dialog of the extended button. It works on its own skin, captions and action lists and
// writes them into the window on saving: tab "Appearance" with a preview of the selected state
// (tabs of the six states: caption, colour, border colour, font) and the general settings; tab
// "Actions" with the editors of the activate and deactivate lists. A list the window kept unread
// stays unless it is edited here.
class TALButtonToolWindowConfigForm : public TBaseToolWindowConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TALButtonToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                const Ref<IInstanceData>& iInstance);

  // The preview of the selected state.
  void UpdatePreview();
  TButtonState SelectedState() const;

  QWidget* tsAppearance;
  QWidget* tsActions;
  TALButton* btnPreview;
  QTabBar* tcStates;
  QLineEdit* edCaption;
  TColorSwatch* fColor;
  TColorSwatch* fBorderColor;
  QPushButton* btnFont;
  QLineEdit* edDefaultCaption;
  QRadioButton* rbSimpleButton;
  QRadioButton* rbToggleButton;
  QCheckBox* cbDefaultActive;
  QCheckBox* cbExecuteActions;
  TEditActionListForm* fActivateEditor;
  TEditActionListForm* fDeactivateEditor;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  TALButtonToolWindowForm* ButtonWindow() const;
  void ShowState();

  TALButtonSkin fSkin;
  std::array<QString, TALButtonSkin::kStateCount> fCaptions;
  const Ref<IActionList> fActivateActions;
  const Ref<IActionList> fDeactivateActions;
};
