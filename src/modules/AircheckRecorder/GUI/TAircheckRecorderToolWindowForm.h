#pragma once

#include "modules/AircheckRecorder/GUI/AircheckRecorderToolbarButtons.h"

#include "GUI/Config/TBaseToolWindowForm.h"

#include <memory>

class QLabel;
class QTimer;
class TAircheckRecorder;
class TPeakmeter;

using TAircheckRecorderToolbar = TALButtonToolbarController<TAircheckRecorderToolbarButton>;

// The screen object "AircheckRecorder": a recorder of its own (one logical input into a file),
// worked by its toolbar (Record, Pause, Open, Close) and by the commands addressed to its remote
// ID ("AIRCHECK" in a new window), with the input's level while recording and the recorded
// duration and file name. A failing command is logged "Aircheck: %s"; the Open button shows the
// failure. Closing the window closes the file. Main thread.
class TAircheckRecorderToolWindowForm : public TBaseToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TAircheckRecorderToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TAircheckRecorderToolWindowForm() override;

  TToolWindowCapabilities GetCapabilities() const override;
  int GetPreferredHeight() override;
  // The base keys, "InputNumber", "DefaultFolder", "FilenameFormat" and the file format's values.
  Ref<IConfigValues> GetConfig() override;
  void SetConfig(const Ref<IConfigValues>& iConfig) override;

  const Ref<TAircheckRecorder>& Recorder() const { return fRecorder; }
  TAircheckRecorderToolbar& Toolbar() const { return *fToolbar; }
  void ToolbarButtonClick(TAircheckRecorderToolbarButton iButton);
  // Asks for the file ("Select Output File") and opens it; a failure is shown.
  void OpenInteractively();
  // The buttons, the meter and the panel after a change of state.
  void UpdateControls();
  // "(duration) file name" while a file is open, else empty; every second.
  void UpdateFilenamePanel();

  QWidget* const pnlToolbar;
  TPeakmeter* const fPeakmeter;
  QLabel* const pnlFilename;
  QTimer* const tmrUpdate;

protected:
  void DoExecuteCommand(const QString& iCommand) override;

private:
  const Ref<TAircheckRecorder> fRecorder;
  std::unique_ptr<TAircheckRecorderToolbar> fToolbar;
};
