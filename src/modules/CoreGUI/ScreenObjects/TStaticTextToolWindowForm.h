#pragma once

#include "modules/CoreGUI/ScreenObjects/TBaseTextToolWindowForm.h"

// The screen object "StaticText": a fixed text ("Text") that hands its click command to the remote
// controller ("ClickCommand", several commands joined by ";"); TEXT, BACKGROUNDCOLOR and the FONT…
// commands change it for the life of the window, never in the settings.
class TStaticTextToolWindowForm : public TBaseTextToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TStaticTextToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TToolWindowCapabilities GetCapabilities() const override { return {twcExecuteCommand}; }
  // The class description with the text.
  QString GetCaption() override;
  Ref<IConfigValues> GetConfig() override;
  void SetConfig(const Ref<IConfigValues>& iConfig) override;

  const QString& ClickCommand() const { return fClickCommand; }
  void SetClickCommand(const QString& iValue) { fClickCommand = iValue; }
  // The panel's click: the click command, when there is one.
  void Click();

protected:
  void DoExecuteCommand(const QString& iCommand) override;

private:
  QString fClickCommand;
};
