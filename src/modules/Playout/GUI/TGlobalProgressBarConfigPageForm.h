#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QGroupBox;
class QListWidget;

// "GUI\Progress Bar": the options of the station window's progress bar of the playing player
// ("gui"/"ProgressBar", one key per option; Ramp and Split on by default, so the bar is off until
// enabled). The window takes them when it is next made.
class TGlobalProgressBarConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TGlobalProgressBarConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  QGroupBox* gbProgressBar;
  QListWidget* clbOptions;

protected:
  void FormCreate() override;
};
