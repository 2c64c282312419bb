#pragma once

#include "modules/CoreGUI/ScreenObjects/TBaseTextToolWindowForm.h"

// Base of the status windows: an "on" text on the main panel and an "off" text on pnlOff in the
// same place, each with its own font, colours and alignment (keys under fConfigPrefix and
// fOffConfigPrefix). A new window shows its "on" panel until its state is set.
class TBaseStatusToolWindowForm : public TBaseTextToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  // On shows the main panel, off shows pnlOff.
  void SetState(bool iOn);
  bool State() const;

  Ref<IConfigValues> GetConfig() override;
  void SetConfig(const Ref<IConfigValues>& iConfig) override;

  TTextPanel* const pnlOff;

protected:
  TBaseStatusToolWindowForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                            const QString& iConfigPrefix, const QString& iOffConfigPrefix, const QString& iOnText,
                            const QString& iOffText);

  const QString fOffConfigPrefix;
};

// The screen object "OnAirStatus": "ON AIR" or "OFF AIR" by the instance's on-air flag.
class TOnAirStatusToolWindowForm : public TBaseStatusToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TOnAirStatusToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  // Stops observing the instance.
  ~TOnAirStatusToolWindowForm() override;

protected:
  TOnAirStatusToolWindowForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  // "INSTANCE_ONAIRCHANGE": the state from the instance's flag as it is now.
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
};

// The screen object "OnAirSwitch": the on-air status, whose click switches the instance on or off
// air; the panels change when the instance announces it.
class TOnAirSwitchToolWindowForm : public TOnAirStatusToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TOnAirSwitchToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
};

// The screen object "StatusDisplay": "ON" or "OFF" by the commands ON and OFF.
class TStatusDisplayToolWindowForm : public TBaseStatusToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TStatusDisplayToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TToolWindowCapabilities GetCapabilities() const override { return {twcExecuteCommand}; }

protected:
  void DoExecuteCommand(const QString& iCommand) override;
};
