#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QLineEdit;

// "Miscellaneous\Normalization": the peak level that normalisation brings files to (main category,
// "Normalization", "PeakTargetLevel"), shown with two decimals; text that is not a number is
// written as 0. Only written.
class TNormalizationConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TNormalizationConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  QLineEdit* edTargetLevel;

protected:
  void FormCreate() override;
};
