#pragma once

#include "modules/CoreGUI/ScreenObjects/TStoredActionList.h"

#include "GUI/Config/TBaseToolWindowForm.h"

class QPushButton;

// The screen object "Button": a push button that runs its action list when clicked or on PRESS
// (also while disabled); ENABLE, DISABLE, ENABLE/DISABLE switch it, and TEXT and the FONT…
// commands change its caption and font. Keys: the font without prefix, "Caption", "Actions".
class TButtonToolWindowForm : public TBaseToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TButtonToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TToolWindowCapabilities GetCapabilities() const override { return {twcExecuteCommand}; }
  // The class description with the button's caption.
  QString GetCaption() override;
  // The font's height in pixels + 14 + the border above and below.
  int GetPreferredHeight() override;
  Ref<IConfigValues> GetConfig() override;
  // The list is emptied before "Actions" is read.
  void SetConfig(const Ref<IConfigValues>& iConfig) override;

  const TFontSettings& ButtonFont() const { return fFont; }
  void SetButtonFont(const TFontSettings& iFont);
  TStoredActionList& Actions() { return fActions; }

  QPushButton* const btnButton;

protected:
  void DoExecuteCommand(const QString& iCommand) override;

private:
  TFontSettings fFont;
  TStoredActionList fActions;
};
