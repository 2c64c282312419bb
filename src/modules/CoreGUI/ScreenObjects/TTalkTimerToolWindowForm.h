#pragma once

#include "modules/CoreGUI/ScreenObjects/TBaseTimeToolWindowForm.h"

#include <cstdint>

// The screen object "TalkTimer": the time since the presenter started it ("hh:n!n:ss": 0:07, 1:05,
// 12:34, 1:00:00). A click starts or stops it; the commands START, STOP, START/STOP and RESET
// (remote ID "TALKTIMER" unless configured otherwise). Its state is not stored.
class TTalkTimerToolWindowForm : public TBaseTimeToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TTalkTimerToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TToolWindowCapabilities GetCapabilities() const override { return {twcExecuteCommand}; }
  // While running: the time since the start into the panel; stopped, the last text stays.
  void UpdateTime() override;
  bool Running() const { return fRunning; }
  // The panel's click: stops, or starts from zero.
  void ToggleRunning();

protected:
  void DoExecuteCommand(const QString& iCommand) override;

private:
  void Restart();
  QString ElapsedText(std::int64_t iMilliseconds) const;

  bool fRunning = false;
  std::int64_t fStartTime = 0;
};
