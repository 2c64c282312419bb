#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QCheckBox;
class QSpinBox;

// "Miscellaneous\Auto Cue": which cue markers new items get from their audio and at which levels
// (main category, section "AutoCue"), and the longest time between fade-out and cue-out. Only
// written.
class TAutoCueConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TAutoCueConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  QCheckBox* cbCueIn;
  QSpinBox* udCueInThreshold;
  QCheckBox* cbFadeOut;
  QSpinBox* udFadeOutThreshold;
  QCheckBox* cbCueOut;
  QSpinBox* udCueOutThreshold;
  // Checked when a limit above 0 is stored; cleared, 0 is written.
  QCheckBox* cbMaxFadeLength;
  QSpinBox* udMaxFadeLength;

protected:
  void FormCreate() override;
};
